// Who holds a task semaphore, as seen by a task; with no semaphore, whether
// the task holds any semaphore at all.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" int wtstid(WTSEM *s, word task) {
  WTTCB *t = vt_tcb(task);  // a task that does not exist holds nothing
  if (!s) {
    for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); t && r; r = r->alllink) {
      if (!r->count || r->holder != t) continue;
      WTSHR *m = r->master;
      return (m == r && m->count == 1 && m->compat == 0) ? WTSEMXME : WTSEMSME;
    }
    return 0;
  }
  WTSHR *m = vt_sem_master(s);
  if (!m || m->count == 0) return 0;
  bool exclusive = m->compat == 0;
  if (t && vt_sem_find(s, m, t)) return exclusive ? WTSEMXME : WTSEMSME;
  return exclusive ? WTSEMXOT : WTSEMSOT;
}
