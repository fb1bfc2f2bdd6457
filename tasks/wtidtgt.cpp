// wtidtgt: the identity set on a task (1 = the running task).
#include "wtid.h"

extern "C" wrcode wtidtgt(word task, zn_identity **out) {
  if (!out) return WTENOIDN;
  *out = nullptr;
  WTTCB *t = vt_tcb(task);
  if (!t) return WTSBDTSK;
  *out = qp<zn_identity>(t->identity);
  return *out ? W_RCOK : WTENOIDN;
}
