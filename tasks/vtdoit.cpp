// Yield: the running task goes to the tail of its queue (unless it made
// itself WAITING first, which is how every wait is built) and the dispatcher
// runs.
#include "vtsig.h"

extern "C" int vtdoit(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = ht_get_thread_tcb();
  // A split task holds no token: it has nothing to yield.
  if (t->state == WT_SPLIT) return 0;
  t->pollwatch = 0;
  for (;;) {
    if (t->state == WT_RUNNING && t->noyield) return 0;
    if (tg->timers) vttschd();
    vt_lock();
    if (t->state == WT_RUNNING) {
      t->state = WT_WAITING;
      vvtinsq(t);
    }
    vt_unlock();
    if ((tg->flags & WTG_EVWORK) || __atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST))
      wtgpost(&tg->evecb, 0);
    vvtswtch();
    if (t->state == WT_SPLIT) return 0;
    vt_yield_steps(t);
    if (vt_poll_needed(t)) wtpoll();
    else t->pollwatch = 0;
    if (!vt_eligible(t)) continue;
    return 0;
  }
}
