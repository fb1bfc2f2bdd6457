// Sets exit routine 2 of a task and returns the previous one; it is called
// at the task's deletion with (code, task id).
#include "vtlocal.h"

extern "C" word wtecxr(word task, word routine) {
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  word old = t->exit2;
  t->exit2 = routine;
  return old;
}
