// Registers an ECB in a task's run loop (1: the running task) with its
// handler, argument and priority (0 to 4). The ECB's waiting word then names
// the record and its flag bit 0 marks it as a run-loop ECB.
#include "vtlocal.h"

extern "C" int wtreg(word task, WTECB *ecb, word arg, word priority, wt_runloop_fn handler) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTENOTSK;
  if (priority > WT_RUNMAXPRI) {
    int rc = vterror(WTEGBUSY, "wtrun", "Priority > WTRUN_MAX_PRIORITY ", "", 1, 3);
    return rc ? rc : WTEGBUSY;
  }
  if (!ecb || (ecb->flags & WTF_RUNLOOP)) return WTEGBUSY;
  WMPOOL *p = vt_tgcb()->rlpool;
  auto *r = p ? static_cast<WTRLREC *>(p->alloc(p, sizeof(WTRLREC), WM_ZERO)) : nullptr;
  if (!r) return W_ENOMEM;
  if (vt_tcb(task) != t || (ecb->flags & WTF_RUNLOOP)) {
    p->free(p, r, sizeof *r, 0);
    return vt_tcb(task) != t ? WTENOTSK : WTEGBUSY;
  }
  r->rlink = WT_RLNOTQ;
  r->handler = handler;
  r->arg = arg;
  r->ecb = ecb;
  r->priority = priority;
  r->task = t;
  r->next = qp<WTRLREC>(t->rlrecs);
  t->rlrecs = qw(r);
  vt_lock();
  ecb->waiter = reinterpret_cast<WTTCB *>(r);
  ecb->flags |= WTF_RUNLOOP;
  // A post that came before the registration is not lost.
  if (ecb->posted) vtruninq(r);
  vt_unlock();
  return 0;
}
