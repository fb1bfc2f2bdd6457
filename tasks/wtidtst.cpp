// wtidtst: sets a task's identity (1 = the running task). The task holds the
// handle from now on and releases it with its end; an identity it held
// before is released.
#include "wtid.h"

extern "C" wrcode wtidtst(word task, zn_identity *id) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTSBDTSK;
  if (qp<zn_identity>(t->identity) != id) {
    wtid_drop(&t->identity);
    t->identity = qw(id);
  }
  return W_RCOK;
}
