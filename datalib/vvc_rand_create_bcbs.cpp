// Makes buffers for a member: the first call makes the member's page pool,
// sized by the page-size tiers of the handle's scheme; then n buffers that
// must be had and x extra ones taken only from memory at hand.
#include "vcbuf.h"

namespace {
void extents(WCLF *h, int32_t P, int32_t k, uint32_t *first, uint32_t *second) {
  VC_GCB *g = vc_gcb();
  const VC_BUFDESC *d = !g ? nullptr : (h->flags & WCLF_RANDOM) ? &g->rand
                                     : (h->flags & WCLF_SEQ)    ? &g->seq
                                                                : nullptr;
  int32_t a, s;
  if (!d) {
    a = k < 3 ? 2 : k;
    s = 4;
  } else if (P <= d->limit1) {
    a = k > d->init1 ? k : d->init1;
    s = d->ext1;
  } else if (P <= d->limit2) {
    a = k > d->init2 ? k : d->init2;
    s = d->ext2;
  } else {
    a = k > d->big ? k : d->big;
    s = d->big;
  }
  *first = (uint32_t)((int64_t)a * P);
  *second = (uint32_t)((int64_t)s * P);
}
}  // namespace

extern "C" int vvc_rand_create_bcbs(WCLF *h, int32_t needed, int32_t *extra) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !extra) return (int)WCEBDPTR;
  int32_t n = needed > 0 ? needed : 0, x = *extra > 0 ? *extra : 0;
  int32_t P = pf->pagesize;
  if (!(pf->fflags & WCPF_F_POOL)) {
    int32_t k = n + x > 8 ? 8 : n + x;
    uint32_t first, second;
    extents(h, P, k, &first, &second);
    int rc = (int)wmtpc(&pf->pagepool, first, second, 0x10, vc_pool_owner());
    if (rc) {
      pf->pagepool = nullptr;
      *extra = 0;
      return rc;
    }
    h->pool = pf->pagepool;
    pf->fflags |= WCPF_F_POOL;
  }
  if (!h->pool) h->pool = pf->pagepool;
  WCBC *made = nullptr;
  int32_t count = 0;
  for (int32_t i = 0; i < n + x; i++) {
    word fl = i < n ? (word)0 : (word)WM_NORECL;
    char *data = (char *)vc_take(h->pool, (uint32_t)P, fl);
    if (!data) break;
    WCBC *b = vc_new_bcb(h->pool, data, fl);
    if (!b) {
      vc_give(h->pool, data, (uint32_t)P);
      break;
    }
    b->chain = made;
    made = b;
    count++;
  }
  if (count < n) {
    while (made) {
      WCBC *b = made;
      made = b->chain;
      vc_give(b->pool, b->data, (uint32_t)P);
      vc_free_bcb(b);
    }
    *extra = 0;
    return (int)0x80000803u;
  }
  // Chained newest first: put them on the list so the first made is the head.
  while (made) {
    WCBC *b = made;
    made = b->chain;
    b->chain = nullptr;
    WCAGENEW(pf, b);
  }
  *extra = count;
  return count < n + x ? 0x803 : 0;
}
