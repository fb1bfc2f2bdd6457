// Walks a task's run environments: 0 gives the first (the newest).
#include "vtlocal.h"

extern "C" WTREB *vtrnext(word task, WTREB *r) {
  if (r) return r->next;
  WTTCB *t = task == 0 ? vt_tgcb()->maintask : vt_tcb(task);
  return t ? t->firstreb : nullptr;
}
