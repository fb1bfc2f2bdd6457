// Waits for the next post of one of the running task's run-loop ECBs.
#include "vtlocal.h"

static bool any_ready(const WTTCB *t) {
  for (int p = 0; p <= (int)WT_RUNMAXPRI; p++)
    if (t->rlready[2 * p]) return true;
  return false;
}

extern "C" int vtrunwt(void) {
  WTTCB *t = vt_running();
  vt_lock();
  if (any_ready(t)) {
    vt_unlock();
    return 0;
  }
  t->wlist = nullptr;
  t->wlen = 0;
  t->rlwait = 1;
  t->state = WT_WAITING;
  vt_unlock();
  vtdoit();
  vt_lock();
  t->rlwait = 0;
  vt_unlock();
  return 0;
}
