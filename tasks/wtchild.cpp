// The child of a task (0 for none or for no task).
#include "vtlocal.h"

extern "C" word wtchild(word task) {
  if (task == 0) return 0;
  WTTCB *t = task == 1 ? gcb_ptr<WTTCB>(GCB_WTSELF) : qp<WTTCB>(task);
  return t->child == qw(t) ? 0 : t->child;
}
