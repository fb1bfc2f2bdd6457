// A task's current run environment.
#include "vtlocal.h"

extern "C" word wtrcgov(word task) {
  if (task == 0) return 0;
  WTTCB *t = task == 1 ? gcb_ptr<WTTCB>(GCB_WTSELF) : qp<WTTCB>(task);
  return t->curreb;
}
