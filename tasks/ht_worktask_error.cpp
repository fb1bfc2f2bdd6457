// A fault in a work request: its ECB is posted with the code, and a new
// WORKTASK is made when requests are still queued.
#include "vtwork.h"

extern "C" int ht_worktask_error(wrcode code) {
  if (!code) return 0;
  WTTCB *t = ht_get_thread_tcb();
  WTWORKRQ *rq = t ? qp<WTWORKRQ>(t->lcb[WT_LCB_WORKREQ]) : nullptr;
  if (!rq) return 0;
  t->lcb[WT_LCB_WORKREQ] = 0;
  wtgpost(rq->done ? rq->done : &rq->ecb, code);
  WTTGCB *tg = vt_tgcb();
  if (tg->sg.work && tg->sg.work->first) {
    vt_work_left = tg->sg.work->first;
    tg->sg.work->first = nullptr;
    tg->sg.work->state = 2;
    tg->sg.work = nullptr;
    vvtcwork();
  }
  return 0;
}
