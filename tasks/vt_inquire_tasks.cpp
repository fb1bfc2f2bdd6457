// vt_inquire_tasks: a traceback inquiry (user signal 1 with qelrep): every
// WAITING task is marked for its traceback report and made READY; its next
// yield reports.
#include "vtlocal.h"

extern "C" int vt_inquire_tasks(void) {
  WTTGCB *tg = vt_tgcb();
  vt_lock();
  WTTCB *m = tg->maintask;
  WTTCB *t = m;
  do {
    if (t->state == WT_WAITING) {
      t->tbreq = 1;
      vvtinsq(t);
    }
    t = t->ringnext;
  } while (t && t != m);
  vt_unlock();
  return 0;
}
