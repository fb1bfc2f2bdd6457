// Who holds a task semaphore, as seen by a task; with no semaphore, whether
// the task holds any semaphore at all.
#include "vtlocal.h"
#include "vtsem.h"

extern "C" int wtstid(WTSEM *s, word task) {
  word t = task == 1 ? gcb_word(GCB_WTSELF) : task;
  if (!s) {
    for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); r; r = qp<WTSHR>(r->alllink)) {
      if (!r->count || r->holder != t) continue;
      WTSHR *m = qp<WTSHR>(r->master);
      return (m == r && m->count == 1 && m->compat == 0) ? WTSEMXME : WTSEMSME;
    }
    return 0;
  }
  WTSHR *m = vt_sem_master(s);
  if (!m || m->count == 0) return 0;
  bool exclusive = m->compat == 0;
  if (vt_sem_find(s, m, t)) return exclusive ? WTSEMXME : WTSEMSME;
  return exclusive ? WTSEMXOT : WTSEMSOT;
}
