// The top handler of a task-signal number, or 0.
#include "vtsig.h"

extern "C" wt_sighdl_fn wtgtrap(word task, word signo) {
  WTTCB *t = task ? vt_tcb(task) : nullptr;
  if (!t) return nullptr;
  WTHSENT *h = vt_hstab(t, signo, false);
  return h && h->count ? h->stack[h->count - 1] : nullptr;
}
