// The inline fast path of task semaphores: a free semaphore is taken
// exclusively, and a semaphore held once without waiters is freed, without
// the general services. Every other case goes to vtsgt or vtsfr.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" word vtsfast_get(WTSEM *s) {
  if (s->magic != WTSEM_MAGIC || s->master) return (word)vtsgt(s, 0);
  WTSHR *r = vt_sem_take();
  if (!r) return (word)vtsgt(s, 0);
  r->compat = 0;
  r->count = 1;
  r->holder = vt_current();
  r->master = r;
  r->sem = s;
  s->master = r;
  return s->status;
}

extern "C" void vtsfast_free(WTSEM *s) {
  WTSHR *r = s->master;
  if (s->magic == WTSEM_MAGIC && r && r->count == 1 && !r->firstw &&
      r->holder == vt_current()) {
    s->master = nullptr;
    vt_sem_give(r);
    return;
  }
  vtsfr(s);
}
