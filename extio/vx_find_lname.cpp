// The lookup of file references and the anchor of a run environment.
//
// vx_anchor: the external I/O task anchor of an environment (resource key
// 6), made on demand: first without letting the pool reclaim storage, then
// allowing it; since a reclaiming allocation may let other tasks run, the
// slot is looked at again and an anchor made meanwhile wins.
//
// vx_find_lname: mode 2 searches the environment's own list; mode 1 goes on
// with the base environment recorded in each parent. The name is compared
// upper-cased; the caller's buffer is not changed.
#include "vxint.h"

extern "C" VX_ANCHOR *vx_anchor(void *reb, int make) {
  WTREB *r = (WTREB *)reb;
  if (!r) return nullptr;
  word *slot = wtrslot(r, VX_ANCHOR_KEY);
  if (!slot) return nullptr;
  if (*slot || !make) return qp<VX_ANCHOR>(*slot);
  WMPOOL *pool = vx_reb_pool(r);
  void *a = vmalloc_handler(pool, sizeof(VX_ANCHOR), WM_ZERO | WM_KEEPL | WM_NORECL);
  if (!a) {
    a = vmalloc_handler(pool, sizeof(VX_ANCHOR), WM_ZERO | WM_KEEPL);
    if (!a) return nullptr;
    if (*slot) {
      vmfree_handler(pool, a, 0, WM_KEEPL);
      return qp<VX_ANCHOR>(*slot);
    }
  }
  wtrsset(r, VX_ANCHOR_KEY, qw(a));
  return (VX_ANCHOR *)a;
}

namespace {
// The environment whose filerefs a child sees next: the base environment
// recorded in its parent.
WTREB *ancestor(WTREB *r) {
  WTREB *p = r->parent;
  if (!p) return nullptr;
  WTREB *base = p->anchor ? p->anchor : p;
  return base == r ? nullptr : base;
}
}  // namespace

extern "C" VX_FILEREF *vx_find_lname(const char *name, void *reb, int mode) {
  if (!name || !reb) return nullptr;
  char n[8];
  vx_upper8(n, name);
  WTREB *r = (WTREB *)reb;
  for (int depth = 0; r && depth < 4096; depth++) {
    VX_ANCHOR *a = vx_anchor(r, 0);
    for (VX_FILEREF *f = a ? a->frefs : nullptr; f; f = f->next)
      if (memcmp(f->name, n, 8) == 0) return f;
    if (mode != 1) break;
    r = ancestor(r);
  }
  return nullptr;
}
