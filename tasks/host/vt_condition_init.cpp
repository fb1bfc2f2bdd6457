// Task conditions: a circular list of waiting tasks with the head as its
// sentinel, used together with a process mutex.
#include "../vtlocal.h"

extern "C" int vt_condition_init(WTCOND *c) {
  c->first = c->last = qw(c);
  return 0;
}

// Takes a woken node out of its list. The node's task word goes too: it
// tells a deletion's wake-up (vtwakeuptask) that the task waits on this
// condition, and a task woken here waits on it no longer.
static void unlink_node(WTCNODE *n) {
  WTCNODE *p = qp<WTCNODE>(n->prev), *x = qp<WTCNODE>(n->next);
  p->next = n->next;
  x->prev = n->prev;
  n->next = n->prev = n->task = 0;
}

extern "C" int vt_condition_wait(WTCOND *c, word prmutex) {
  WTTCB *t = ht_thread_task();
  vt_lock();
  WTCNODE *n = &t->cnode, *head = (WTCNODE *)c;  // {first, last} lines up with {next, prev}
  n->task = qw(t);
  n->next = qw(head);
  n->prev = c->last;
  qp<WTCNODE>(c->last)->next = qw(n);
  c->last = qw(n);
  t->state = WT_WAITING;
  vt_unlock();
  htprmtxulk(prmutex);
  vtdoit();
  htprmtxlck(prmutex);
  return 0;
}

static int wake(WTCOND *c, bool all) {
  vt_lock();
  while (c->first != qw(c)) {
    WTCNODE *n = qp<WTCNODE>(c->first);
    WTTCB *t = qp<WTTCB>(n->task);
    unlink_node(n);
    vvtinsq(t);
    if (!all) break;
  }
  vt_unlock();
  return 0;
}

extern "C" int vt_condition_signal(WTCOND *c) { return wake(c, false); }
extern "C" int vt_condition_broadcast(WTCOND *c) { return wake(c, true); }
