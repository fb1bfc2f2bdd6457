// Obtains a task semaphore shared or exclusive; waiters are served first in,
// first out. A shared request is granted at once while all holders are
// shared, even when exclusive requests wait.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" int vtsgt(WTSEM *s, word mode) {
  if (s->magic == 0 && !s->master) wtsini(s);
  WTTCB *t = vt_current();
  for (;;) {
    WTSHR *m = vt_sem_master(s);
    if (!m) {
      m = vt_sem_take();
      if (!m) return W_ENOMEM;
      m->compat = 2;
      m->count = 0;
      m->master = m;
      m->sem = s;
    }
    if (m->count == 0 || (mode & m->compat & WTSEM_SHARED)) {
      if (!vt_sem_grant(s, m, t, mode)) return W_ENOMEM;
      return (int)s->status;
    }
    if (mode & WTSEM_NOWAIT) return WTSEMBSY;
    t->swrec = m;
    t->swmode = mode;
    t->swnext = nullptr;
    t->swprev = m->lastw;
    if (m->lastw) m->lastw->swnext = t;
    else m->firstw = t;
    m->lastw = t;
    if (s->magic == WTSEM_MAGIC) s->master = m;
    t->ownecb.waiter = 0;
    wtgclr(&t->ownecb);
    WTECB *list[1] = {&t->ownecb};
    wtgwait(nullptr, 1, 1, list);
    if (t->ownecb.code == WTSEMRTY) continue;
    return (int)s->status;
  }
}
