// Gives a task (1: the running one) its host task block when it has none.
#include "hxlocal.h"

extern "C" int hxtinit(word task) {
  word *slot = hx_tcb_slot(hx_task(task));
  if (!slot) return W_ENOMEM;
  if (*slot) return 0;
  void *b = hx_alloc(hx_global_pool(), sizeof(HX_TCB));
  if (!b) return W_ENOMEM;
  *slot = qw(b);
  return 0;
}
