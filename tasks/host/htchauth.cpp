// htchauth: checks a file access for the identity that governs a task (its
// id) or a run environment (0: the running task). Without such an identity
// the access is allowed without asking. Checks are serialised by the
// permission semaphore; the check is told (mode 2) when the running task
// already holds it, and (mode 1) when its last holder was deleted holding it.
#include "../wtid.h"

extern "C" int htchauth(const char *path, int32_t len, int access, word owner) {
  WTTCB *self = vt_current();
  WTTCB *t = owner ? vt_tcb(owner) : self;
  zn_identity *id = t ? wtid_govern(t->curreb, t) : wtid_govern(qp<WTREB>(owner), self);
  if (!id) return 0;
  WTTGCB *tg = vt_tgcb();
  WTSEM *sem = &tg->sem2;
  int mode = 0;
  bool held = wtstid(sem, 1) == (int)WTSEMXME;
  if (held) {
    mode = 2;
  } else {
    int st = vtsgt(sem, 0);
    if (st < 0) return st;  // no holder record: the check cannot be serialised
    if (st == (int)WTSEMDEL) {
      mode = 1;
      sem->status = 0;
    }
  }
  int rc = htexperm(path, len, access, id, mode);
  if (!held) vtsfr(sem);
  return rc;
}
