// Queues a work request for WORKTASK (made on the first request) and waits
// for it at priority 2. 0 when the request was served, -1 when no work task
// could be had.
#include "vtwork.h"

extern "C" int ht_work_request(WTWORKRQ *rq) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *me = ht_get_thread_tcb();
  if (!rq || !me) return -1;
  if (!tg->sg.work) {
    // One requester makes the work task; others that come meanwhile only
    // wait for it to publish its block.
    static bool making = false;
    bool mine = !making;
    if (mine) {
      if (vvtcwork() != 0) return -1;
      making = true;
    }
    for (int i = 0; i < 3; i++) {
      vtdoit();
      if (tg->sg.work) break;
      wttimer(500, 0, nullptr);
    }
    if (mine) making = false;
    if (!tg->sg.work) return -1;
  }
  WTWORKCB *cb = tg->sg.work;
  rq->next = nullptr;
  rq->requester = vt_id(me);
  if (!rq->done) rq->done = &rq->ecb;
  WTWORKRQ **pp = &cb->first;
  while (*pp) pp = &(*pp)->next;
  *pp = rq;
  wtgpost(&cb->ecb, 0);
  word saved = me->priority;
  if (saved > 2) vt_stpri(me, 2);
  WTECB *list[1] = {rq->done};
  int rc = wtgwait(nullptr, 1, 1, list);
  if (me->priority != saved) vt_stpri(me, saved);
  return rc == 0 ? 0 : -1;
}
