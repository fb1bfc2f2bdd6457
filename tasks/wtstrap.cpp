// Replaces the top handler of a task-signal number (or pushes one on an
// empty stack) and returns the one replaced.
#include "vthstk.h"

extern "C" wt_sighdl_fn wtstrap(word task, word signo, wt_sighdl_fn handler) {
  WTTCB *t = task ? vt_tcb(task) : nullptr;
  if (!t || signo < 1 || signo > WT_NSIGS || !handler) return nullptr;
  if (signo == 3) vt_hstk_codegen(t);
  WTHSENT *h = vt_hstab(t, signo, true);
  if (!h) return nullptr;
  if (!h->count) {
    vt_hstk_push(t, signo, handler);
    return nullptr;
  }
  wt_sighdl_fn old = h->stack[h->count - 1];
  h->stack[h->count - 1] = handler;
  return old;
}
