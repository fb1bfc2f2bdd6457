// The next task of the ring, oldest first: task 0 gives MAIN, and the end of
// the ring (back at MAIN) gives 0.
#include "vtlocal.h"

extern "C" word wtnext(word task) {
  WTTGCB *tg = vt_tgcb();
  if (task == 0) return vt_id(tg->maintask);
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  return t->ringnext == tg->maintask ? 0 : vt_id(t->ringnext);
}
