// Makes a run environment a task's current one, or completes a merge that
// waited for one.
#include "vtlocal.h"

extern "C" WTREB *vtrcset(word task, WTREB *r, int *code) {
  WTTCB *t = vt_tcb(task);
  if (code) *code = t ? 0 : WTSBDTSK;
  if (!t) return nullptr;
  if (t->deferred & WTD_MERGE) {
    t->deferred &= ~(word)WTD_MERGE;
    t->curreb = r;
    int rc = vtmerge_finish_rc(t);
    if (code) *code = rc;
    return nullptr;
  }
  WTREB *old = t->curreb;
  t->prevreb = t->curreb;
  t->curreb = r;
  if (t == gcb_ptr<WTTCB>(GCB_WTSELF)) gcb_word(GCB_REBPOOL) = r ? qw(r->pool) : 0;
  return old;
}
