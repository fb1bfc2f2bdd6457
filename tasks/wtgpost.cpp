// Posts an ECB. The code is stored and the waiter's count raised under the
// task-manager mutex, so that a post from a split task and the waiter's
// registration never miss each other. A second post only replaces the code.
#include <pthread.h>
#include "vtlocal.h"

extern "C" int wtgpost(WTECB *e, wrcode code) {
  WTTGCB *tg = vt_tgcb();
  if ((e->flags & WTF_EVTASK) && e != &tg->evecb) wtgpost(&tg->evecb, 0);
  vt_lock();
  e->code = code;
  if (e->flags & ~0xFu) {
    if ((e->flags & WTF_FRAME) && e->frame) {
      wrcpl(code, e->frame);
    } else if ((e->flags & WTF_LONG) && e->waiter) {
      WTTCB *w = e->waiter == WT_SELF ? vt_running() : e->waiter;
      if (w->state == WT_WAITING) wrtcpl(vt_id(w));
    }
  }
  if (!e->posted) {
    e->posted = 1;
    if (e->flags & WTF_RUNLOOP) {
      // A run-loop ECB's waiting word names its record: the run loop takes
      // it up.
      vtruninq(reinterpret_cast<WTRLREC *>(e->waiter));
    } else if (e->waiter) {
      WTTCB *w = e->waiter == WT_SELF ? vt_running() : e->waiter;
      WTECB **list = w->wlist;
      if (list) {
        for (word i = 0; i < w->wlen; i++) {
          if (list[i] != e) continue;
          if (++w->wposted >= w->wneed) {
            if (w->state == WT_WAITING) vvtinsq(w);
            else if (w->state == WT_SPLIT && w->cond)
              pthread_cond_signal(w->cond);
          }
          break;
        }
      }
    }
  }
  vt_unlock();
  return 0;
}
