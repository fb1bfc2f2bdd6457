// In-memory create: one page pool and one storage area for the whole
// member, and buffer blocks without storage of their own; when the pool or
// some blocks cannot be had the handle goes on with the random scheme.
#include "vcbuf.h"

namespace {
// Create, free, pick, read and force change together, so later calls through the handle stay
// within one scheme.
void to_random(WCLF *h) {
  h->create = vvc_rand_create_bcbs;
  h->free = vvc_rand_free_bcbs;
  h->pick = vvc_pick_bcbs;
  h->read = vvc_rand_read;
  h->force = vvc_rand_force;
}
}  // namespace

extern "C" int vvc_imf_create_bcbs(WCLF *h, int32_t needed, int32_t *extra) {
  WCPF *pf = vc_handle_member(h);
  VC_GCB *g = vc_gcb();
  if (!pf || !extra || !g) return (int)WCEBDPTR;
  int32_t n = needed > 0 ? needed : 0, x = *extra > 0 ? *extra : 0, m = n + x;
  int64_t P = pf->pagesize, len = (int64_t)m * P;
  // The pool is made only when the length fits 31 bits, at least one page is asked for and the
  // member has no pool yet.
  if (len > 0x7fffffff || m < 1 || pf->pagepool ||
      wmtpc(&pf->pagepool, (uint32_t)len, (uint32_t)(4 * P), 0x10, vc_pool_owner())) {
    if (!(pf->fflags & WCPF_F_POOL)) pf->pagepool = nullptr;
    to_random(h);
    return vvc_rand_create_bcbs(h, needed, extra);
  }
  h->pool = pf->pagepool;
  char *storage = (char *)vc_take(h->pool, (uint32_t)len, WM_NORECL);
  if (!storage) {
    wmpoold(pf->pagepool);
    pf->pagepool = h->pool = nullptr;
    *extra = 0;
    return (int)0x80000803u;
  }
  // Set only once the storage is had; the failure above leaves it off, so a later call can make
  // the pool anew.
  pf->fflags |= WCPF_F_POOL;
  VC_SHRBUF *sr = (VC_SHRBUF *)vc_take(g->shrpool, sizeof(VC_SHRBUF), WM_ZERO);
  if (!sr) {
    vc_give(h->pool, storage, (uint32_t)len);
    *extra = 0;
    return (int)0x80000803u;
  }
  sr->storage = storage;
  sr->pool = h->pool;
  sr->length = (int32_t)len;
  sr->pages = m;
  // One reference for each block that will share the area.
  sr->refs = m;
  pf->fflags |= WCPF_F_IMFMADE;
  WCBC *made = nullptr;
  int32_t count = 0;
  for (int32_t i = 0; i < m; i++) {
    WCBC *b = vc_new_bcb(h->pool, storage + (size_t)i * P, i < n ? (word)0 : (word)WM_NORECL);
    if (!b) break;
    b->shared = sr;
    b->chain = made;
    made = b;
    count++;
  }
  if (count < m) {
    while (made) {
      WCBC *b = made;
      made = b->chain;
      vc_free_bcb(b);
    }
    vc_give(h->pool, storage, (uint32_t)len);
    vc_give(g->shrpool, sr, sizeof(VC_SHRBUF));
    pf->fflags &= ~WCPF_F_IMFMADE;
    // With n = 2, x = 6 and 5 blocks made, the needed ones were met, so the random scheme starts
    // over in the pool kept here; with 1 made the call fails.
    if (count < n) {
      *extra = 0;
      return (int)0x80000803u;
    }
    to_random(h);
    int rc = vvc_rand_create_bcbs(h, needed, extra);
    // Success by the random scheme still answers 0x803, never 0.
    return rc ? rc : 0x803;
  }
  pf->inmem = sr;
  // The chain runs newest first, so the block of slice 0 goes on the list last.
  while (made) {
    WCBC *b = made;
    made = b->chain;
    b->chain = nullptr;
    WCAGENEW(pf, b);
  }
  *extra = m;
  return 0;
}
