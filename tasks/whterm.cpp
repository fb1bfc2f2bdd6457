// Termination of the message queues: the private pool goes, and with it
// every queue, handle and message still present; nobody is posted.
#include "whlocal.h"

extern "C" void whterm(void) {
  WHGCB *g = wh_gcb();
  if (!g) return;
  WMPOOL *pool = g->pool;
  gcb_ptr<word>(GCB_EXTANCH)[EXTANCH_MSGQ] = 0;
  // Per-task blocks came from the pool too: no task keeps an anchor to one.
  if (WTTCB *m = vt_tgcb()->maintask) {
    WTTCB *t = m;
    do {
      t->msganchor = 0;
      t = t->ringnext;
    } while (t && t != m);
  }
  wmpoold(pool);
}
