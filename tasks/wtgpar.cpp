// The parent of a task (0 for none or for no task).
#include "vtlocal.h"

extern "C" word wtgpar(word task) {
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  return t->parent == t ? 0 : vt_id(t->parent);
}
