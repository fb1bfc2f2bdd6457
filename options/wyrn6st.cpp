// wyrn6st: sets a number or boolean option at run time, by option ID or
// index form, through the option parser.
#include "vyrint.h"
#include "util.h"

// Builds option text such as "NAME 42 " or, for a boolean, "NAME" or "NONAME", and has
// vyr_parse_string set it.
extern "C" wrcode wyrn6st(word id, word flags, word low, word high, void *reb) {
  typedef wrcode (*fwd_t)(word, word, word, word, void *);
  if (fwd_t f = (fwd_t)vyr_delegate(YP_SOPTN6ST, (void *)&wyrn6st))
    return f(id, flags, low, high, reb);
  word source = (flags & WYR_INTERNAL) ? WYR_SINTERNAL : WYR_SRUNTIME;
  word tc;
  const WYR_OPTION *rec;
  // With a null name, the length argument carries the id.
  if (vyr_lookup(nullptr, (int32_t)id, flags, &tc, &rec) < 0) return WYEBOPNM;
  if (rec->flag1 & WYR_F1REFUSE) return WYERTREFUSE;
  if (rec->flag1 & WYR_F1INERT) return 0;
  if ((rec->type & WYR_KMASK) == WYR_KTEXT) return WYEBOPVX;
  reb = vyr_reb(reb);
  char digits[21];
  uint32_t nd = 0;
  uint32_t room;
  bool boolean = (rec->type & WYR_KMASK) == WYR_KBOOL;
  // A bit set in either half means on: low 0 with high 1 is on.
  bool off = boolean && !low && !high;
  if (boolean) {
    room = rec->namelen + (off ? 2 : 0);
  } else {
    int64_t v = (int64_t)(((uint64_t)high << 32) | low);
    // Twenty columns hold the longest signed 64-bit value, sign included; the leading blanks are
    // then dropped.
    wzcmchr(v, digits, 20);
    uint32_t i = 0;
    while (i < 20 && digits[i] == ' ') i++;
    nd = 20 - i;
    memmove(digits, digits + i, nd);
    // The 2 is for the blanks around the number: a 4-character name and "42" take 8 bytes. No NUL
    // is added, so the parser gets the length.
    room = rec->namelen + nd + 2;
  }
  char *s = (char *)vyr_alloc(reb, room);
  if (!s) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  char *p = s;
  if (off) *p++ = 'N', *p++ = 'O';
  memcpy(p, rec->name, rec->namelen);
  p += rec->namelen;
  if (!boolean) {
    *p++ = ' ';
    memcpy(p, digits, nd);
    p += nd;
    *p++ = ' ';
  }
  wrcode rc = vyr_parse_string(s, (int32_t)room, source, reb);
  vyr_free(reb, s, room);
  return (rec->flag1 & WYR_F1NOTE) ? WYWRTNOTE : rc;
}
