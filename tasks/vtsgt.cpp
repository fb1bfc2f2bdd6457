// Obtains a task semaphore shared or exclusive; waiters are served first in,
// first out. A shared request is granted at once while all holders are
// shared, even when exclusive requests wait.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" int vtsgt(WTSEM *s, word mode) {
  if (s->magic == 0 && s->master == 0) wtsini(s);
  WTTCB *t = vt_current();
  for (;;) {
    WTSHR *m = vt_sem_master(s);
    if (!m) {
      m = vt_sem_take();
      if (!m) return W_ENOMEM;
      m->compat = 2;
      m->count = 0;
      m->master = qw(m);
      m->sem = qw(s);
    }
    if (m->count == 0 || (mode & m->compat & WTSEM_SHARED)) {
      if (!vt_sem_grant(s, m, qw(t), mode)) return W_ENOMEM;
      return (int)s->status;
    }
    if (mode & WTSEM_NOWAIT) return WTSEMBSY;
    t->swrec = qw(m);
    t->swmode = mode;
    t->swnext = 0;
    t->swprev = m->lastw;
    if (m->lastw) qp<WTTCB>(m->lastw)->swnext = qw(t);
    else m->firstw = qw(t);
    m->lastw = qw(t);
    if (s->magic == WTSEM_MAGIC) s->master = qw(m);
    t->ownecb.waiter = 0;
    wtgclr(&t->ownecb);
    WTECB *list[1] = {&t->ownecb};
    wtgwait(nullptr, 1, 1, list);
    if (t->ownecb.code == WTSEMRTY) continue;
    return (int)s->status;
  }
}
