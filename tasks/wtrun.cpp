// The run loop of the running task: the handlers of its posted run-loop
// ECBs are called, most urgent priority first, until its run-loop activity
// count falls to 0 or it has no registered ECB left.
#include "vtlocal.h"

namespace {

// The first record of the most urgent non-empty ready list, taken off it.
WTRLREC *next_ready(WTTCB *t) {
  vt_lock();
  WTRLREC *r = nullptr;
  for (int p = (int)WT_RUNMAXPRI; p >= 0 && !r; p--) {
    word *lst = &t->rlready[2 * p];
    if ((r = qp<WTRLREC>(lst[0]))) {
      lst[0] = qw(r->rlink);
      if (!r->rlink) lst[1] = 0;
      r->rlink = WT_RLNOTQ;
    }
  }
  vt_unlock();
  return r;
}

}  // namespace

extern "C" int wtrun(void) {
  WTTCB *t = vt_running();
  if (++t->runloopcnt == 0) return 0;
  for (;;) {
    while (t->runloopcnt && t->rlrecs) {
      WTRLREC *r = next_ready(t);
      if (!r) break;
      r->handler(r->arg, r->ecb);
    }
    if (!t->runloopcnt || !t->rlrecs) break;
    vtrunwt();
  }
  if (t->runloopcnt) t->runloopcnt--;
  return 0;
}
