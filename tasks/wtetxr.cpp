// Sets exit routine 1 of a task and returns the previous one; it is called
// at the task's deletion with (code, task id).
#include "vtlocal.h"

extern "C" wt_exit_fn wtetxr(word task, wt_exit_fn routine) {
  WTTCB *t = vt_tcb(task);
  if (!t) return nullptr;
  wt_exit_fn old = t->exit1;
  t->exit1 = routine;
  return old;
}
