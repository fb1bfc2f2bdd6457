// Resolves a task id: 1 is the running task; any other id must be a task of
// the ring, so that a stale id is refused instead of read.
#include "vtlocal.h"

extern "C" WTTCB *vt_task(word id) {
  if (id == 0) return nullptr;
  if (id == 1) return gcb_ptr<WTTCB>(GCB_WTSELF);
  WTTCB *main = qp<WTTCB>(vt_tgcb()->maintask);
  if (!main) return nullptr;
  WTTCB *t = main;
  do {
    if (qw(t) == id) return t;
    t = qp<WTTCB>(t->ringnext);
  } while (t && t != main);
  return nullptr;
}
