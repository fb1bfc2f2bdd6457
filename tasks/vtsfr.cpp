// Frees the running task's hold of a task semaphore and grants waiters.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" int vtsfr(WTSEM *s) {
  WTTCB *t = vt_current();
  WTSHR *m = vt_sem_master(s);
  if (!m || !vt_sem_find(s, m, t)) {
    if (!m || m->count == 0)
      return vterror(WTEAHERR, "vtsfr", "attempt to free a semaphores that is not locked",
                     "Warning: ", 0, 3);
    return vterror(WTEAHERR, "vtsfr", "attempt to free an exclusive semaphores you do not own",
                   "Warning: ", 0, 3);
  }
  vvtsfr_holder(s, t);
  return 0;
}
