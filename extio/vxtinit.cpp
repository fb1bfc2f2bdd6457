// vxtinit: the per-task set-up of external I/O, called when a task merges:
// the task's host part first, then its external-I/O task block (zeroed,
// global pool) at entry 4 of its table of subsystem task blocks.
#include "vxint.h"

extern "C" int vxtinit(word task) {
  int rc = hxtinit(task);
  if (rc != 0) return rc;
  WTTCB *t = task == 1 ? vt_current() : qp<WTTCB>(task);
  if (!t || !t->lcbtab) return (int)W_ENOMEM;
  if (t->lcbtab[WT_LCB_EXTIO]) return 0;
  WMPOOL *gp = vx_global_pool();
  void *x = gp ? vmalloc_handler(gp, sizeof(VX_XTB), WM_ZERO) : nullptr;
  if (!x) return (int)W_ENOMEM;
  t->lcbtab[WT_LCB_EXTIO] = qw(x);
  return 0;
}
