// vyr_get_option_index: finds an option by name (binary search in the host,
// supervisor and core tables in turn) or by option ID (the number map of its
// table), and resolves an alias to its target.
#include "vyrint.h"

namespace {

struct TAB {
  const WYR_OPTION *rec;
  word n;
  const word *map;
  word nmap;
};

bool table_of(word code, TAB *t) {
  YRGCB *g = yr_gcb();
  switch (code) {
    case WYR_HOST:
      // Before vyrinit the host table is the static one.
      t->rec = g && g->host ? g->host : box_opt_table;
      t->n = g && g->host ? g->nhost : (word)WYR_NHOST;
      t->map = g && g->desc && g->desc->hostmap ? g->desc->hostmap : box_f2vtable;
      t->nmap = g && g->desc && g->desc->hostmap ? g->desc->nhostmap : (word)WYR_HOSTMAP;
      return true;
    case WYR_SUPV:
      *t = {pkt_opt_table, (word)WYR_NSUPV, pkt_f2vtable, (word)WYR_SUPVMAP};
      return true;
    case WYR_CORE:
      *t = {cortable, (word)WYR_NCORE, cor_f2vtable, (word)WYR_CORMAP};
      return true;
  }
  return false;
}

// Unsigned byte comparison of a counted name with a record's name.
int compare(const unsigned char *name, word len, const WYR_OPTION *r) {
  word n = len < r->namelen ? len : r->namelen;
  int c = memcmp(name, r->name, n);
  if (c) return c;
  return len < r->namelen ? -1 : (len > r->namelen ? 1 : 0);
}

int32_t search(const TAB &t, const unsigned char *name, word len) {
  int32_t lo = 0, hi = (int32_t)t.n - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int c = compare(name, len, &t.rec[mid]);
    if (!c) return mid;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

}  // namespace

extern "C" const WYR_OPTION *vyr_record(word tabcode, word index) {
  TAB t;
  if (!table_of(tabcode, &t) || index >= t.n) return nullptr;
  return &t.rec[index];
}

extern "C" int32_t vyr_get_option_index(const char *name, int32_t len, word *tabcode) {
  TAB t;
  int32_t ix = -1;
  word code = 0;
  *tabcode = 0;
  if (!name) {
    if (len == 0) return -1;
    code = (word)len & WYR_TABMASK;
    word number = (word)len & WYR_NUMMASK;
    // An ID of a table that does not exist, or a number beyond its map, is unknown.
    if (!table_of(code, &t) || number >= t.nmap || !t.map[number]) return -1;
    ix = (int32_t)(t.map[number] & WYR_NUMMASK);
    if ((word)ix >= t.n) return -1;
  } else {
    if (len < 1) return -1;
    if (*name == '$') name++, len--;
    static const word order[3] = {WYR_HOST, WYR_SUPV, WYR_CORE};
    for (word c : order) {
      if (!table_of(c, &t) || !t.n) continue;
      ix = search(t, (const unsigned char *)name, (word)len);
      if (ix >= 0) {
        code = c;
        break;
      }
    }
    if (ix < 0) return -1;
  }
  const WYR_OPTION *r = &t.rec[ix];
  if (r->type & WYR_TALIAS) {
    word tc = r->alias & WYR_TABMASK;
    if (tc && tc != code) {
      code = tc;
      if (!table_of(code, &t)) return -1;
    }
    ix = (int32_t)(r->alias & WYR_NUMMASK);
    if ((word)ix >= t.n) return -1;
  }
  *tabcode = code;
  return ix;
}
