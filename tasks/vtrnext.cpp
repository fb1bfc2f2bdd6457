// Walks a task's run environments: 0 gives the first (the newest).
#include "vtlocal.h"

extern "C" WTREB *vtrnext(word task, WTREB *r) {
  if (r) return qp<WTREB>(r->next);
  WTTCB *t = task == 1 ? gcb_ptr<WTTCB>(GCB_WTSELF)
             : task == 0 ? qp<WTTCB>(vt_tgcb()->maintask) : qp<WTTCB>(task);
  return t ? qp<WTREB>(t->firstreb) : nullptr;
}
