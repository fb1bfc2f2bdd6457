// Pops and returns the top handler of a task-signal number (0 for none).
#include "vtsig.h"

extern "C" wt_sighdl_fn wtspop(word task, word signo) {
  WTTCB *t = task ? vt_tcb(task) : nullptr;
  if (!t) return nullptr;
  WTHSENT *h = vt_hstab(t, signo, false);
  if (!h || !h->count) return nullptr;
  return h->stack[--h->count];
}
