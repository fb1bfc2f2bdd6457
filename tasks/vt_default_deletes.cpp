// The default actions of task signals 1 to 21 (indexed by number - 1):
// signals 1, 3, 14, 16, 17, 18 and 19 delete the receiver, all others carry
// on. The idle task and the event task, which the dispatcher and the system
// cannot do without, are never deleted by a default action.
#include "vtlocal.h"

static constexpr word D = 0x8000301Fu;  // WTSDELET

extern "C" const word defhandler[WT_NSIGS] = {
    D, 0, D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, D, 0, D, D, D, D, 0, 0,
};

bool vt_default_deletes(WTTCB *t, int signo) {
  WTTGCB *tg = vt_tgcb();
  if (signo < 1 || signo > WT_NSIGS || defhandler[signo - 1] != D) return false;
  return t != tg->idletask && t != tg->eventtask;
}
