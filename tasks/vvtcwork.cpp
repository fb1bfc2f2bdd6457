// Creates WORKTASK, a system task at priority 3 with the WORKSTACK stack
// word, marked by its request flag 8. Non-zero when it cannot be created.
#include "vtwork.h"

extern "C" int vvtcwork(void) {
  WTTGCB *tg = vt_tgcb();
  word id = 0;
  int rc = vtcrtsk(vt_id(tg->maintask), "WORKTASK", htwork, 3, tg->workstack, &id);
  if (rc != 0) return rc;
  if (WTTCB *t = vt_tcb(id)) t->reqflags |= WTQ_WORKTASK;
  return 0;
}
