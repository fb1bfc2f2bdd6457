// Sets exit routine 1 of a task and returns the previous one; it is called
// at the task's deletion with (code, task id).
#include "vtlocal.h"

extern "C" word wtetxr(word task, word routine) {
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  word old = t->exit1;
  t->exit1 = routine;
  return old;
}
