// Wakes a task for a deletion request or a task signal: a semaphore waiter
// leaves its queue and is posted with the retry code; any other waiting task
// is made ready, and re-checks its wait after the request has been handled.
#include "vtlocal.h"

extern "C" int vtwakeuptask(WTTCB *t) {
  if (t->swrec) {
    vt_sem_leave_queue(t, WTSEMRTY);
    return 0;
  }
  if (t->cnode.task) {
    WTCNODE *n = &t->cnode;
    n->prev->next = n->next;
    n->next->prev = n->prev;
    n->next = n->prev = nullptr;
    n->task = nullptr;
  }
  vt_lock();
  if (t->state == WT_WAITING) vvtinsq(t);
  vt_unlock();
  return 0;
}
