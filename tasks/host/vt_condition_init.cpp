// Task conditions: a circular list of waiting tasks with the head as its
// sentinel, used together with a process mutex.
#include "../vtlocal.h"

// The head as a node: {first, last} lines up with a node's {next, prev}.
static WTCNODE *head_of(WTCOND *c) { return reinterpret_cast<WTCNODE *>(c); }

extern "C" int vt_condition_init(WTCOND *c) {
  c->first = c->last = head_of(c);
  return 0;
}

// Takes a woken node out of its list. The node's task goes too: it tells a
// deletion's wake-up (vtwakeuptask) that the task waits on this condition,
// and a task woken here waits on it no longer.
static void unlink_node(WTCNODE *n) {
  n->prev->next = n->next;
  n->next->prev = n->prev;
  n->next = n->prev = nullptr;
  n->task = nullptr;
}

extern "C" int vt_condition_wait(WTCOND *c, word prmutex) {
  WTTCB *t = ht_thread_task();
  vt_lock();
  WTCNODE *n = &t->cnode;
  n->task = t;
  n->next = head_of(c);
  n->prev = c->last;
  c->last->next = n;
  c->last = n;
  t->state = WT_WAITING;
  vt_unlock();
  htprmtxulk(prmutex);
  vtdoit();
  htprmtxlck(prmutex);
  return 0;
}

static int wake(WTCOND *c, bool all) {
  vt_lock();
  while (c->first != head_of(c)) {
    WTCNODE *n = c->first;
    WTTCB *t = n->task;
    unlink_node(n);
    vvtinsq(t);
    if (!all) break;
  }
  vt_unlock();
  return 0;
}

extern "C" int vt_condition_signal(WTCOND *c) { return wake(c, false); }
extern "C" int vt_condition_broadcast(WTCOND *c) { return wake(c, true); }
