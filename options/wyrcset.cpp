// wyrcset: sets an option from text at run time, through the option parser
// (the same checks and callbacks as a command-line option).
#include "vyrint.h"

extern "C" wrcode wyrcset(const char *name, int32_t namelen, word u1, word u2, word flags,
                          const char *value, int32_t vlen, void *reb) {
  typedef wrcode (*fwd_t)(const char *, int32_t, word, word, word, const char *, int32_t,
                          void *);
  if (fwd_t f = (fwd_t)vyr_delegate(YP_SOPTSET, (void *)&wyrcset))
    return f(name, namelen, u1, u2, flags, value, vlen, reb);
  word source = (flags & WYR_INTERNAL) ? WYR_SINTERNAL : WYR_SRUNTIME;
  if (!name) {
    word tc;
    const WYR_OPTION *rec;
    if (namelen <= 0 || vyr_lookup(nullptr, namelen, flags, &tc, &rec) < 0)
      return WYEBOPNM;
    name = rec->name;
    namelen = (int32_t)rec->namelen;
  }
  if (namelen < 1) return WYEBOPNM;
  reb = vyr_reb(reb);
  if (!value) vlen = 0;
  // "name value", or the name alone; the parser may change the text.
  uint32_t room = (uint32_t)namelen + (vlen >= 1 ? (uint32_t)vlen + 1 : 0);
  char *s = (char *)vyr_alloc(reb, room);
  if (!s) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  memcpy(s, name, (size_t)namelen);
  if (vlen >= 1) {
    s[namelen] = ' ';
    memcpy(s + namelen + 1, value, (size_t)vlen);
  }
  wrcode rc = vyr_parse_string(s, (int32_t)room, source, reb);
  vyr_free(reb, s, room);
  return rc;
}
