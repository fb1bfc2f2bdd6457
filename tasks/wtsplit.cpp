// A task about to block in the operating system gives up the run token. In
// thread mode it keeps running on its own thread beside the token holder
// (state 7) until wtjoin; in user-context mode a split is a plain yield.
#include "vtlocal.h"

extern "C" int wtsplit(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = ht_get_thread_tcb();
  if (!t || t->state == WT_SPLIT) return 0;
  t->usage.dispatches++;
  tg->usage.dispatches++;
  if (!vt_threadmode()) return vtdoit();
  vt_lock();
  tg->sg.splitcount++;
  t->state = WT_SPLIT;
  vt_unlock();
  // The dispatcher hands the token on and, as the caller is split, returns
  // at once instead of making it wait.
  vvtswtch();
  return 0;
}
