// vc_task_block: the running task's data-library task block, kept in its
// local-block table and made on the task's first need. Services never free
// it: it goes with the task's heap pool.
#include "vcint.h"

extern "C" VC_TCB *vc_task_block(void) {
  WTTCB *t = vt_current();
  if (!t) return nullptr;
  VC_TCB *b = qp<VC_TCB>(t->lcb[VC_LCB_TASK]);
  if (b) return b;
  if (vc_allocate_tcb(&b) != 0) return nullptr;
  t->lcb[VC_LCB_TASK] = qw(b);
  return b;
}
