// The event task (priority 0): finishes the deletions of tasks that never
// started and turns posts from other threads into ECB posts, then waits on
// its ECB. Shutdown requests, callbacks, attention, child processes and the
// deadlock check are not carried by this loop.
#include "vtlocal.h"

extern "C" void vvtevnt(word, word) {
  WTTGCB *tg = vt_tgcb();
  for (;;) {
    tg->evecb.waiter = 0;
    wtgclr(&tg->evecb);
    tg->flags &= ~(word)WTG_EVWORK;
    while (tg->dellist) {
      WTTCB *t = tg->dellist;
      tg->dellist = t->dellink;
      t->dellink = 0;
      wtdelet(vt_id(t), t->delcode, 1);
    }
    znAtomicAnd(&tg->notify, ~3u);
    WTECB *e;
    int code;
    while (vt_get_next_external_post(&e, &code)) wtgpost(e, code ? W_ESYSER : 0);
    if (tg->dellist || __atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST)) continue;
    WTECB *list[1] = {&tg->evecb};
    wtgwait(nullptr, 1, 1, list);
  }
}
