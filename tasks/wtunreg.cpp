// Takes an ECB out of a task's run loop (1: the running task). An ECB that
// is not registered, or is registered for another task, is left alone.
#include "vtlocal.h"

// Unlinks a record from its ready list, when it is queued there.
static void leave_ready(WTTCB *t, WTRLREC *r) {
  if (r->rlink == WT_RLNOTQ) return;
  word *lst = &t->rlready[2 * r->priority];
  WTRLREC *prev = nullptr;
  for (WTRLREC *x = qp<WTRLREC>(lst[0]); x; prev = x, x = x->rlink)
    if (x == r) {
      if (prev) prev->rlink = r->rlink;
      else lst[0] = qw(r->rlink);
      if (qp<WTRLREC>(lst[1]) == r) lst[1] = qw(prev);
      break;
    }
  r->rlink = WT_RLNOTQ;
}

static void drop(WTTCB *t, WTRLREC *r) {
  vt_lock();
  leave_ready(t, r);
  if (WTECB *e = r->ecb) {
    e->flags &= ~WTF_RUNLOOP;
    e->waiter = nullptr;
  }
  vt_unlock();
  WTRLREC *prev = nullptr;
  for (WTRLREC *x = qp<WTRLREC>(t->rlrecs); x; prev = x, x = x->next)
    if (x == r) {
      if (prev) prev->next = r->next;
      else t->rlrecs = qw(r->next);
      break;
    }
  WMPOOL *p = vt_tgcb()->rlpool;
  p->free(p, r, sizeof *r, 0);
}

extern "C" int wtunreg(word task, WTECB *ecb) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTENOTSK;
  if (!ecb || !(ecb->flags & WTF_RUNLOOP)) return 0;
  auto *r = reinterpret_cast<WTRLREC *>(ecb->waiter);
  bool mine = false;
  for (WTRLREC *x = qp<WTRLREC>(t->rlrecs); x; x = x->next) mine |= x == r;
  if (!mine || r->task != t) return 0;
  drop(t, r);
  return 0;
}

extern "C" void vt_runloop_release(WTTCB *t) {
  if (!t) return;
  while (WTRLREC *r = qp<WTRLREC>(t->rlrecs)) drop(t, r);
  memset(t->rlready, 0, sizeof t->rlready);
}
