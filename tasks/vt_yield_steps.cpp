// What a yield does for the host signals once the task runs again: a
// traceback inquiry's mark is taken (the event task is told; the task
// report has nothing to write on this host) and, while WTDEBUG CNTLC is
// active, the emulated Ctrl-C takes one step.
#include "vtlocal.h"

void vt_yield_steps(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  if (t->tbreq) {
    t->tbreq = 0;
    wtgpost(&tg->evecb, 0);
  }
  if (tg->hs.cntlc.active) vt_emulate_cntlc();
}
