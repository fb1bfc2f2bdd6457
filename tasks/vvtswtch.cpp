// The dispatcher and the run queues: ten FIFO queues, priority 0 first,
// linked through the task blocks. Queue and state changes happen under the
// task-manager mutex.
#include <poll.h>
#include <unistd.h>
#include "vtlocal.h"

extern "C" void vvtinsq(WTTCB *t) {
  if (t->state == WT_READY || t->state == WT_RUNNING) return;
  WTTGCB *tg = vt_tgcb();
  qqueue<WTTCB> &q = tg->rq[t->priority < WT_NPRI ? t->priority : WT_NPRI - 1];
  t->rqlink = nullptr;
  if (q.last) q.last->rqlink = t;
  else q.first = t;
  q.last = t;
  t->state = WT_READY;
  gcb_word(GCB_NREADY)++;
  htwidle();
}

// Takes x, which follows prev (null: x is first), out of its queue.
static inline void take(qqueue<WTTCB> &q, WTTCB *prev, WTTCB *x) {
  if (prev) prev->rqlink = x->rqlink;
  else q.first = x->rqlink;
  if (q.last == x) q.last = prev;
  x->rqlink = nullptr;
}

// Unlinks a task from the queue it sits in; false when it is in none.
static bool unqueue(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  for (int p = 0; p < WT_NPRI; p++) {
    WTTCB *prev = nullptr;
    for (WTTCB *x = tg->rq[p].first; x; prev = x, x = x->rqlink) {
      if (x != t) continue;
      take(tg->rq[p], prev, t);
      return true;
    }
  }
  return false;
}

extern "C" void vvtremq(WTTCB *t) {
  if (t->state != WT_READY) return;
  unqueue(t);
  gcb_word(GCB_NREADY)--;
  t->state = WT_WAITING;
}

// A new priority; a READY task moves to the tail of its new queue.
void vt_stpri(WTTCB *t, word priority) {
  vt_lock();
  if (t->state == WT_READY) {
    unqueue(t);
    t->priority = priority;
    t->state = WT_WAITING;
    gcb_word(GCB_NREADY)--;
    vvtinsq(t);
  } else {
    t->priority = priority;
  }
  vt_unlock();
}

// Releases the tasks that ended, unless another task still waits for one's
// deletion: their storage is released by whichever task dispatches next.
extern "C" void vt_release_task_state(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *list = tg->zombies;
  tg->zombies = nullptr;
  while (list) {
    WTTCB *t = list;
    list = t->zombielink;
    if (t->delcount != 0) {
      t->zombielink = tg->zombies;
      tg->zombies = t;
      continue;
    }
    htfrstk(t);
    vvtftcb(t);
  }
}

// One pass over the ten queues: the first eligible task, unlinked.
static WTTCB *choose(void) {
  WTTGCB *tg = vt_tgcb();
  for (int p = 0; p < WT_NPRI; p++) {
    WTTCB *prev = nullptr;
    for (WTTCB *x = tg->rq[p].first; x; prev = x, x = x->rqlink) {
      if (!vt_eligible(x)) continue;
      take(tg->rq[p], prev, x);
      return x;
    }
  }
  return nullptr;
}

// With no eligible task at all (no idle task yet, or the world is
// stopping), wait for something to become ready instead of spinning with the
// mutex held: posts from split tasks and other threads wake the idle pipe.
static void wait_for_work(void) {
  WTTGCB *tg = vt_tgcb();
  znAtomicOr(&tg->flags, WTG_IDLEWAIT);
  vt_unlock();
  if (tg->wakepipe[0]) {
    pollfd p = {(int)tg->wakepipe[0], POLLIN, 0};
    poll(&p, 1, 100);
    char buf[64];
    while (read((int)tg->wakepipe[0], buf, sizeof buf) > 0) {}
  } else {
    poll(nullptr, 0, 10);
  }
  vt_lock();
}

extern "C" void vvtswtch(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = ht_get_thread_tcb();
  tg->perdisp[0] = tg->perdisp[1] = 0;
  tg->flags &= ~(word)WTG_TSLICE;
  t->pollwatch = 0;
  vt_get_fd_io(0);
  if (t->delstage == 0 && tg->zombies) vt_release_task_state();
  vt_lock();
  WTTCB *n;
  while (!(n = choose())) wait_for_work();
  gcb_word(GCB_NREADY)--;
  n->state = WT_RUNNING;
  if (n == t) {
    vt_unlock();
    return;
  }
  tg->running = n;
  tg->previous = t;
  gcb_word(GCB_WTSELF) = qw(n);
  WTREB *r = n->curreb;
  gcb_word(GCB_REBPOOL) = r ? qw(r->pool) : 0;
  gcb_word(GCB_TSSVEC) = qw(n->modtab);
  gcb_word(GCB_SUBTASK) = n->subst;
  n->usage.dispatches++;
  vt_unlock();
  n->pollwatch = 0;
  htdisp_next_task(t, n);
}
