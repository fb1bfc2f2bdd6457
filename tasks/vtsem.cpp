// Task semaphores: holder records, the waiter queues and the grants shared
// by vtsgt, vtsfr, the fast path and task deletion. All of it runs under the
// run token.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" WTSHR *vtsgtfr(void) {
  WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMFREE);
  if (r) return r;
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  r = sys ? (WTSHR *)vmalloc_handler(sys, sizeof(WTSHR), WM_ZERO) : nullptr;
  if (!r) return nullptr;
  memset(r, 0, sizeof *r);
  r->compat = 2;
  r->alllink = gcb_ptr<WTSHR>(GCB_SEMUSED);
  gcb_word(GCB_SEMUSED) = qw(r);
  gcb_word(GCB_SEMFREE) = qw(r);
  return r;
}

// Takes a record off the free list (a new one when the list is empty).
WTSHR *vt_sem_take(void) {
  WTSHR *r = vtsgtfr();
  if (!r) return nullptr;
  gcb_word(GCB_SEMFREE) = qw(r->freelink);
  r->freelink = nullptr;
  return r;
}

void vt_sem_give(WTSHR *r) {
  r->holder = nullptr;
  r->count = 0;
  r->compat = 2;
  r->master = nullptr;
  r->sem = nullptr;
  r->firstw = r->lastw = nullptr;
  r->freelink = gcb_ptr<WTSHR>(GCB_SEMFREE);
  gcb_word(GCB_SEMFREE) = qw(r);
}

// The master record of a semaphore, or null when it is free.
WTSHR *vt_sem_master(WTSEM *s) {
  if (s->magic == WTSEM_MAGIC) return s->master;
  for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); r; r = r->alllink)
    if (r->sem == s && r->master == r && (r->count || r->firstw)) return r;
  return nullptr;
}

// Records a holder: the master for the first, a secondary record otherwise.
bool vt_sem_grant(WTSEM *s, WTSHR *m, WTTCB *holder, word mode) {
  if (m->count == 0) {
    m->holder = holder;
  } else {
    WTSHR *r = vt_sem_take();
    if (!r) return false;
    r->count = 1;
    r->compat = 2;
    r->master = m;
    r->sem = s;
    r->holder = holder;
  }
  m->compat &= mode;
  m->count++;
  if (s->magic == WTSEM_MAGIC) s->master = m;
  return true;
}

// The record of a holder: the master when it holds it, else a secondary.
WTSHR *vt_sem_find(WTSEM *s, WTSHR *m, WTTCB *holder) {
  if (m && m->count && m->holder == holder) return m;
  for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); r; r = r->alllink)
    if (r != m && r->count && r->sem == s && r->holder == holder && r->master != r) return r;
  // A master found without the magic: the semaphore's address names it.
  for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); r; r = r->alllink)
    if (r->count && r->sem == s && r->holder == holder) return r;
  return nullptr;
}

static void unlink_waiter(WTSHR *m, WTTCB *t) {
  WTTCB *p = t->swprev, *n = t->swnext;
  if (p) p->swnext = t->swnext;
  else m->firstw = t->swnext;
  if (n) n->swprev = t->swprev;
  else m->lastw = t->swprev;
  t->swnext = t->swprev = nullptr;
  t->swrec = nullptr;
  t->swmode = 0;
}

// Releases one hold and grants waiters when no holder is left.
int vvtsfr_holder(WTSEM *s, WTTCB *holder) {
  WTSHR *m = vt_sem_master(s);
  WTSHR *r = m ? vt_sem_find(s, m, holder) : nullptr;
  if (!r) return -1;
  if (r->master != r) m = r->master;
  m->count--;
  r->holder = nullptr;
  if (r != m) {
    r->count = 0;
    vt_sem_give(r);
  }
  if (m->count == 0 && !m->firstw) {
    if (s->magic == WTSEM_MAGIC) s->master = nullptr;
    vt_sem_give(m);
    return 0;
  }
  if (m->count > 0) return 0;
  m->compat = 2;
  bool first = true;
  while (m->firstw) {
    WTTCB *w = m->firstw;
    word mode = w->swmode;
    if (!first && (mode & m->compat & WTSEM_SHARED) == 0) break;
    unlink_waiter(m, w);
    vt_sem_grant(s, m, w, mode);
    wtgpost(&w->ownecb, 0);
    first = false;
    if (!(mode & WTSEM_SHARED)) break;
  }
  return 0;
}

// A waiter woken for another reason (a deletion request, a task signal)
// leaves the queue and is posted with the retry code.
void vt_sem_leave_queue(WTTCB *t, wrcode code) {
  if (!t->swrec) return;
  WTSHR *m = t->swrec;
  unlink_waiter(m, t);
  if (code) wtgpost(&t->ownecb, code);
  if (m->count == 0 && !m->firstw) {
    WTSEM *s = m->sem;
    if (s->magic == WTSEM_MAGIC) s->master = nullptr;
    vt_sem_give(m);
  }
}
