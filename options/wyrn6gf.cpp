// wyrn6gf: the value of a host or supervisor option as a signed 64-bit
// number, with its setting source.
#include "vyrint.h"

extern "C" wrcode wyrn6gf(word id, word flags, int64_t *value, word *source, void *reb) {
  typedef wrcode (*fwd_t)(word, word, int64_t *, word *, void *);
  if (fwd_t f = (fwd_t)vyr_delegate(YP_SOPTN6GF, (void *)&wyrn6gf))
    return f(id, flags, value, source, reb);
  int64_t dummy;
  if (!value) value = &dummy;
  *value = 0;
  // Core options live in the main image: it alone knows their numbers.
  word tc = id & WYR_TABMASK;
  if (tc == WYR_CORE) return WYEBOPNM;
  word index;
  if (flags & WYR_BY_INDEX) {
    index = id & WYR_NUMMASK;
  } else {
    // An ID is mapped through its table's number map; the host map for host
    // IDs, the supervisor map for any other.
    const word *map = tc == WYR_HOST ? box_f2vtable : pkt_f2vtable;
    word nmap = tc == WYR_HOST ? (word)WYR_HOSTMAP : (word)WYR_SUPVMAP;
    YRGCB *g = yr_gcb();
    if (tc == WYR_HOST && g && g->desc && g->desc->hostmap)
      map = g->desc->hostmap, nmap = g->desc->nhostmap;
    word number = id & WYR_NUMMASK;
    if (number >= nmap || !map[number]) return WYEBOPNM;
    tc = map[number] & WYR_TABMASK;
    index = map[number] & WYR_NUMMASK;
  }
  const WYR_OPTION *rec = vyr_record(tc, index);
  if (!rec || tc == WYR_CORE) return WYEBOPNM;
  if (rec->type & WYR_TALIAS) {
    index = rec->alias & WYR_NUMMASK;
    if (rec->alias & WYR_TABMASK) tc = rec->alias & WYR_TABMASK;
    rec = vyr_record(tc, index);
    if (!rec) return WYEBOPNM;
  }
  if ((rec->type & WYR_KMASK) == WYR_KTEXT) return WYEONTYP;
  if (rec->flag1 & WYR_F1REFUSE) return WYERTREFUSE;
  if (rec->flag1 & WYR_F1INERT) return 0;
  WYR_VNODE *n = vyr_find_value(tc | index);
  if (n) {
    int64_t v = (int64_t)(((uint64_t)n->vlen << 32) | n->value);
    if ((rec->type & WYR_KMASK) != WYR_KINT64) v = (int32_t)n->value;
    *value = v;
    if (source) *source = n->id & WYR_SMASK;
  } else {
    *value = rec->def;
    if (source) *source = WYR_SDEFAULT;
  }
  return (rec->flag1 & WYR_F1NOTE) ? WYWRTNOTE : 0;
}
