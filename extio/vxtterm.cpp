// vxtterm: the end of a task for external I/O: the path work areas that
// exist and the task block go back to the global pool, then the task's
// host part ends.
#include "vxint.h"

extern "C" void vxtterm(word task) {
  WTTCB *t = task == 1 ? vt_current() : qp<WTTCB>(task);
  if (t && t->lcbtab) {
    VX_XTB *x = qp<VX_XTB>(t->lcbtab[WT_LCB_EXTIO]);
    if (x) {
      WMPOOL *gp = vx_global_pool();
      for (int i = 0; i < VX_NAREAS; i++)
        if (x->area[i]) vmfree_handler(gp, x->area[i], (uint32_t)x->size[i], 0);
      t->lcbtab[WT_LCB_EXTIO] = 0;
      vmfree_handler(gp, x, sizeof *x, 0);
    }
  }
  hxtterm(task);
}
