// vtheap: a task's heap pool (1: the running task).
#include "tasks.h"

extern "C" void *vtheap(word task) {
  WTTCB *t = vt_tcb(task);
  return t ? t->heappool : nullptr;
}
