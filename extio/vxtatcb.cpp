// vxtatcb: makes the six path work areas of a task's external-I/O task
// block on first use, from the global pool: area 0 of 8,097 bytes, areas 1
// to 5 of 1,025 bytes. When one allocation fails all six are freed and
// cleared; a task without the block answers 0x80000803 as well. A task id
// of 1 means the running task.
#include "vxint.h"

extern "C" VX_XTB *vx_xtb(word task) {
  WTTCB *t = task == 1 ? vt_current() : qp<WTTCB>(task);
  if (!t || !t->lcbtab) return nullptr;
  return qp<VX_XTB>(t->lcbtab[WT_LCB_EXTIO]);
}

extern "C" int vxtatcb(word task) {
  VX_XTB *x = vx_xtb(task);
  if (!x) return (int)W_ENOMEM;
  if (x->area[0]) return 0;
  WMPOOL *gp = vx_global_pool();
  for (int i = 0; i < VX_NAREAS; i++) {
    int32_t size = i == 0 ? VX_AREA0_SIZE : VX_AREA_SIZE;
    x->area[i] = gp ? (char *)vmalloc_handler(gp, (uint32_t)size, 0) : nullptr;
    if (!x->area[i]) {
      for (int k = 0; k < i; k++) vmfree_handler(gp, x->area[k], (uint32_t)x->size[k], 0);
      memset(x, 0, sizeof *x);
      return (int)W_ENOMEM;
    }
    x->size[i] = size;
  }
  return 0;
}
