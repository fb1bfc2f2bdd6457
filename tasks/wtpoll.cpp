// Delivers what is pending for the running task at a safe point. At this
// stage of the system that is a deletion requested by another task, which
// the task now performs itself (unless it is in a hold, which defers it).
#include "vtlocal.h"

extern "C" int wtpoll(void) {
  WTTCB *t = ht_get_thread_tcb();
  if (!t || t->noyield || t->state == WT_SPLIT) return 0;
  if ((t->reqflags & WTQ_OTHER) && t->delstage == 0) {
    if (t->hold > 0) {
      t->deferred |= WTD_DELETE;
      return 0;
    }
    t->reqflags &= ~(word)WTQ_OTHER;
    wtdelet(vt_id(t), t->delcode, t->reqflags & WTQ_FLAG);
  }
  return 0;
}
