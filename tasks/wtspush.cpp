// Pushes a handler on the stack of a task-signal number; a full stack
// doubles (an empty one gets 8).
#include <string.h>
#include "vtsig.h"
#include "vthstk.h"

extern "C" int wtspush(word task, word signo, wt_sighdl_fn handler) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTSBDTSK;
  if (signo < 1 || signo > WT_NSIGS) return WTEBDENO;
  if (!handler) return WTSBDHDL;
  if (signo == 3) vt_hstk_codegen(t);
  return vt_hstk_push(t, signo, handler) ? 0 : (int)W_ENOMEM;
}
