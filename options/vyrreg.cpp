// Shared internals of the option registry: run environments and their pools,
// the lists, delegation and the start-up failure road.
#include "vyrint.h"
#include "supervisor.h"

// A given environment wins; otherwise the task comes from GCB_SUBTASK, or from GCB_WTSELF when
// that word is zero.
void *vyr_reb(void *reb) {
  if (reb || !v_global_gcb_anchor) return reb;
  WTTCB *t = qp<WTTCB>(gcb_word(GCB_SUBTASK) ? gcb_word(GCB_SUBTASK) : gcb_word(GCB_WTSELF));
  return t ? t->curreb : nullptr;
}

WMPOOL *vyr_pool(void *reb) {
  if (reb) return ((WTREB *)reb)->pool;
  return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
}

void *vyr_alloc(void *reb, uint32_t len) {
  WMPOOL *p = vyr_pool(reb);
  return p ? vmalloc_handler(p, len, 0) : nullptr;
}

// reb must lead to the pool the block came from. A text from vyr_dup occupies len + 1 bytes, so
// that is the length to give back.
void vyr_free(void *reb, void *p, uint32_t len) {
  WMPOOL *pool = vyr_pool(reb);
  if (pool && p) vmfree_handler(pool, p, len, 0);
}

char *vyr_dup(void *reb, const char *s, uint32_t len) {
  char *c = (char *)vyr_alloc(reb, len + 1);
  if (!c) return nullptr;
  if (len) memcpy(c, s, len);
  c[len] = 0;
  return c;
}

WYR_DESC *vyr_desc() {
  YRGCB *g = yr_gcb();
  return g ? g->desc : nullptr;
}

bool vyr_delegated() {
  YRGCB *g = yr_gcb();
  return g && (g->flags & YR_FDELEGATED);
}

// Null tells the caller to do the work itself. Comparing the slot with self keeps a service from
// calling itself without end.
void *vyr_delegate(int slot, void *self) {
  if (!vyr_delegated()) return nullptr;
  word *v = yp_vector();
  if (!v || !v[slot] || qp<void>(v[slot]) == self) return nullptr;
  return qp<void>(v[slot]);
}

int32_t vyr_lookup(const char *name, int32_t len, word flags, word *tabcode,
                   const WYR_OPTION **rec) {
  int32_t ix;
  *tabcode = 0;
  *rec = nullptr;
  // Without a name, len is no length but an index form: table bits and row number in one word.
  if (!name && (flags & WYR_BY_INDEX)) {
    *tabcode = (word)len & WYR_TABMASK;
    ix = (int32_t)((word)len & WYR_NUMMASK);
  } else {
    ix = vyr_get_option_index(name, len, tabcode);
  }
  if (ix < 0) return -1;
  *rec = vyr_record(*tabcode, (word)ix);
  if (!*rec) {
    *tabcode = 0;
    return -1;
  }
  return ix;
}

WYR_VNODE *vyr_find_value(word indexform) {
  WYR_DESC *d = vyr_desc();
  for (WYR_VNODE *n = d ? d->values : nullptr; n; n = n->next) {
    word f = n->id & ~WYR_SMASK;
    if (f == indexform) return n;
    // The search relies on the list ascending by index form, source bits masked off, so a larger
    // form means the node is absent.
    if (f > indexform) break;
  }
  return nullptr;
}

void vyr_fail(void *reb, int32_t msgno, int32_t exitcode, const char *a, const char *b) {
  yp_mlogh_fn w = yp_slot<yp_mlogh_fn>(YP_SMLOGH);
  if (w) w(reb, 14, msgno, a, b);
  vaterm(exitcode);
}

void vyr_fail_n(void *reb, int32_t msgno, int32_t exitcode, const char *a, word n1, word n2) {
  yp_mlogh_fn w = yp_slot<yp_mlogh_fn>(YP_SMLOGH);
  if (w) w(reb, 14, msgno, a, n1, n2);
  vaterm(exitcode);
}

bool vyr_pinned(word form, word source) {
  // A restricted source may still replace a restricted value, and nothing is pinned before
  // hyr_locked is set.
  if (!hyr_locked || (source & WYR_SMASK) == WYR_SRESTRICT) return false;
  WYR_VNODE *n = vyr_find_value(form);
  return n && (n->id & WYR_SMASK) == WYR_SRESTRICT;
}
