// Sets a task's priority; a READY task moves to the tail of the new queue.
#include "vtlocal.h"

extern "C" int wtstpri(word task, word priority) {
  WTTCB *t = task == 1 ? vt_running() : vt_tcb(task);
  if (!t) return WTSBDTSK;
  vt_stpri(t, priority);
  return 0;
}
