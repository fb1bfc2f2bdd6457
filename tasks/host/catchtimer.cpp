// catchtimer: alarm and virtual alarm drive the time slice. With the WTDEBUG
// value TS non-zero an expiry marks the slice expired and sets the attention
// hook, so that the running task yields at its next poll; otherwise nothing.
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" void catchtimer(int, siginfo_t *, void *) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return;
  WTTGCB *tg = vt_tgcb();
  if (!tg->hs.tslice) return;
  znAtomicOr(&tg->flags, WTG_TSLICE);
  gcb_word(GCB_ATTNCODE) = tg->hs.attnhook;
}
