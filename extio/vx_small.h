// The small record forms: where their blocks come from.
#pragma once
#include "vxint.h"

// A directory block from the DCB pool (the global pool before the pools
// exist), zeroed; and its release.
static inline VX_DCB *vx_dcb_take() {
  VX_GCB *g = vx_gcb();
  WMPOOL *p = g && g->dcbpool ? g->dcbpool : vx_global_pool();
  return p ? (VX_DCB *)vmalloc_handler(p, sizeof(VX_DCB), WM_ZERO) : nullptr;
}
static inline void vx_dcb_give(VX_DCB *d) {
  VX_GCB *g = vx_gcb();
  vmfree_handler(g && g->dcbpool ? g->dcbpool : vx_global_pool(), d, sizeof *d, 0);
}
// An FCB from the FCB pool (the global pool before the pools exist),
// zeroed; and its release.
static inline VX_FCB *vx_fcb_take() {
  VX_GCB *g = vx_gcb();
  WMPOOL *p = g && g->fcbpool ? g->fcbpool : vx_global_pool();
  return p ? (VX_FCB *)vmalloc_handler(p, sizeof(VX_FCB), WM_ZERO) : nullptr;
}
static inline void vx_fcb_give(VX_FCB *f) {
  VX_GCB *g = vx_gcb();
  memset(f->eye, 0, 8);
  vmfree_handler(g && g->fcbpool ? g->fcbpool : vx_global_pool(), f, sizeof(VX_FCB), 0);
}
// The open directory of a handle: one in its environment's list.
static inline VX_DCB *vx_dcb_find(const void *handle) {
  const VX_DCB *h = (const VX_DCB *)handle;
  if (!h) return nullptr;
  VX_ANCHOR *a = vx_anchor(h->reb, 0);
  for (VX_DCB *d = a ? a->dcbs : nullptr; d; d = d->next)
    if (d == h) return d;
  return nullptr;
}
