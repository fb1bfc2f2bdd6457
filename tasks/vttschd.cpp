// Expires the due timers: each posts its ECB. Returns the milliseconds to
// the next deadline (at most 5,000), 1 when the last timers just expired, 0
// when no timer was armed.
#include "vtlocal.h"

int vttschd(void) {
  WTTGCB *tg = vt_tgcb();
  if (!tg->timers) return 0;
  bool expired = false;
  while (WTTCB *t = tg->timers) {
    double rem = t->tdeadline - vt_mono_ms();
    long ms = (long)rem;
    if (ms > 0) return ms > 5000 ? 5000 : (int)ms;
    tg->timers = t->tnext;
    t->tnext = nullptr;
    t->tarmed = 0;
    WTECB *e = t->tecb;
    t->tecb = nullptr;
    if (e) wtgpost(e, 0);
    expired = true;
  }
  return expired ? 1 : 0;
}
