// The post of a run-loop ECB (from wtgpost, under the task-manager mutex):
// the record joins the tail of its task's ready list of its priority, and a
// task waiting in its run loop becomes READY.
#include "vtlocal.h"

extern "C" void vtruninq(WTRLREC *r) {
  if (!r || r->rlink != WT_RLNOTQ) return;
  WTTCB *t = r->task;
  word *lst = &t->rlready[2 * r->priority];
  r->rlink = nullptr;
  if (WTRLREC *last = qp<WTRLREC>(lst[1])) last->rlink = r;
  else lst[0] = qw(r);
  lst[1] = qw(r);
  if (t->rlwait && t->state == WT_WAITING && !t->wlist) {
    t->rlwait = 0;
    vvtinsq(t);
  }
}
