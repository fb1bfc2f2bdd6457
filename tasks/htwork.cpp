// The body of WORKTASK: it publishes its control block, then runs the
// queued requests one at a time, first in first out, and waits on its work
// ECB while none is queued. A stop request ends it after the requests ahead
// of it; it unpublishes its block, so that a later request makes a new work
// task instead of queuing to one that has ended, and the requests queued
// behind the stop go to that new task.
#include <glob.h>
#include <string.h>
#include "vtwork.h"

WTWORKRQ *vt_work_left = nullptr;

WMPOOL *vt_work_pool(void) {
  WTTGCB *tg = vt_tgcb();
  if (tg->kernelreb && tg->kernelreb->pool) return tg->kernelreb->pool;
  return gcb_ptr<WMPOOL>(GCB_SYSPOOL);
}

typedef double (*callf_fn)(word, word, word, word, word, word, word, word);
typedef word (*calli_fn)(word, word, word, word, word, word, word, word);
typedef void *(*callp_fn)(word, word, word, word, word, word, word, word);
typedef int (*globerr_fn)(const char *, int);

// Runs one request; true for a stop.
static bool run(WTWORKRQ *rq) {
  word *a = rq->args;
  switch (rq->kind) {
    case WTW_DELETE: rq->delresult = (word)wtdelet(rq->requester, 0, 1); break;
    case WTW_STOP: rq->iresult = 0; return true;
    case WTW_GLOB:
      rq->iresult = (word)glob64(qp<const char>(a[0]), (int)rq->globflags, (globerr_fn)a[2],
                                 qp<glob64_t>(a[3]));
      break;
    case WTW_CALLF: rq->fresult = ((callf_fn)rq->routine)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case WTW_CALLI: rq->iresult = ((calli_fn)rq->routine)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    case WTW_CALLP: rq->presult = ((callp_fn)rq->routine)(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
    default: break;
  }
  return false;
}

// The work task's end, however it comes: its block is no longer published.
static void gone(word, word task) {
  WTTGCB *tg = vt_tgcb();
  if (WTWORKCB *cb = tg->sg.work; cb && cb->task == task) {
    cb->state = 2;
    tg->sg.work = nullptr;
    if (cb->first) vt_work_left = cb->first;
  }
}

extern "C" void htwork(word, word) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *self = ht_get_thread_tcb();
  WMPOOL *p = vt_work_pool();
  auto *cb = p ? (WTWORKCB *)p->alloc(p, sizeof(WTWORKCB), WM_ZERO) : nullptr;
  if (!cb) return;
  memset(cb, 0, sizeof *cb);
  cb->task = vt_id(self);
  cb->first = vt_work_left;
  vt_work_left = nullptr;
  tg->sg.work = cb;
  wtetxr(vt_id(self), gone);
  bool stop = false;
  while (!stop) {
    while (WTWORKRQ *rq = cb->first) {
      cb->first = rq->next;
      rq->next = nullptr;
      self->lcb[WT_LCB_WORKREQ] = qw(rq);
      stop = run(rq);
      self->lcb[WT_LCB_WORKREQ] = 0;
      wtgpost(rq->done ? rq->done : &rq->ecb, 0);
      if (stop) break;
    }
    if (stop) break;
    WTECB *list[1] = {&cb->ecb};
    wtgwait(nullptr, 1, 1, list);
    wtgclr(&cb->ecb);
  }
  gone(0, cb->task);
  if (vt_work_left) vvtcwork();
}
