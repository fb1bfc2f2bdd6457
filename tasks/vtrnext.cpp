// Walks a task's run environments: 0 gives the first (the newest).
#include "vtlocal.h"

extern "C" WTREB *vtrnext(word task, WTREB *r) {
  if (r) return qp<WTREB>(r->next);
  WTTCB *t = vt_tcb(task == 0 ? vt_tgcb()->maintask : task);
  return t ? qp<WTREB>(t->firstreb) : nullptr;
}
