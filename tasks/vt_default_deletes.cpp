// The default action of a task signal: signals 1, 3, 14, 16, 17, 18 and 19
// delete the receiver, except the idle task and the event task, which the
// dispatcher and the system cannot do without.
#include "vtlocal.h"

bool vt_default_deletes(WTTCB *t, int signo) {
  WTTGCB *tg = vt_tgcb();
  if (t == tg->idletask || t == tg->eventtask) return false;
  switch (signo) {
    case 1: case 3: case 14: case 16: case 17: case 18: case 19: return true;
    default: return false;
  }
}
