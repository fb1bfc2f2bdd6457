// Sets exit routine 2 of a task and returns the previous one; it is called
// at the task's deletion with (code, task id).
#include "vtlocal.h"

extern "C" word wtecxr(word task, word routine) {
  if (task == 0) return 0;
  WTTCB *t = task == 1 ? gcb_ptr<WTTCB>(GCB_WTSELF) : qp<WTTCB>(task);
  word old = t->exit2;
  t->exit2 = routine;
  return old;
}
