// A split task takes its place among the tasks again: it is made READY and
// waits for the run token on its own thread.
#include "vtlocal.h"

extern "C" int wtjoin(void) {
  if (!vt_threadmode()) return 0;
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = ht_thread_task();
  if (!t || t->state != WT_SPLIT) return 0;
  vt_lock();
  t->state = WT_WAITING;
  vvtinsq(t);
  tg->sg.splitcount--;
  vt_unlock();
  htwait_to_run(t);
  bkzfloat();
  return 0;
}
