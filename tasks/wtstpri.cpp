// Sets a task's priority; a READY task moves to the tail of the new queue.
#include "vtlocal.h"

extern "C" int wtstpri(word task, word priority) {
  if (task == 0) return (int)WTSBDTSK;
  WTTCB *t = task == 1 ? vt_running() : qp<WTTCB>(task);
  vt_stpri(t, priority);
  return 0;
}
