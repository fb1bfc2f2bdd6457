// Making and freeing host bags. A bag is always freed through its own
// owning-pool word, whoever made it.
#include "extio.h"
#include "memory.h"
#include "tasks.h"

extern "C" HX_BAG *vx_new_hostbag(WMPOOL *pool, void *reb) {
  if (!pool) return nullptr;
  HX_BAG *b = (HX_BAG *)pool->alloc(pool, sizeof(HX_BAG), WM_ZERO);
  if (!b) return nullptr;
  memset(b, 0, sizeof *b);
  b->pool = pool;
  b->reb = reb;
  return b;
}

extern "C" void vx_free_hostbag(HX_BAG *bag) {
  if (!bag || !bag->pool) return;
  WMPOOL *p = bag->pool;
  p->free(p, bag, sizeof(HX_BAG), 0);
}

// The run environment a bag service works in: the caller's, or the current
// task's current one when the caller gave none.
extern "C" void *vx_bag_reb(void *reb) {
  if (reb) return reb;
  WTTCB *t = v_global_gcb_anchor ? vt_current() : nullptr;
  return t ? (void *)t->curreb : nullptr;
}

extern "C" WMPOOL *vx_reb_pool(void *reb) {
  WTREB *r = (WTREB *)vx_bag_reb(reb);
  return r ? r->pool : nullptr;
}

extern "C" WMPOOL *vx_global_pool(void) {
  return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
}
