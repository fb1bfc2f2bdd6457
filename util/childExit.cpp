// childExit: the extra child handler, called on the event task after every
// reaping pass. A running task whose gate was posted has ended: its status
// variable gets the exit code (while the task that owns its environment
// exists), its output is copied to the log, and a task to be removed when
// done is unlinked and freed. The semaphore is only tried here: the event
// task never waits for it, and a removal it cannot make now is made by a
// later pass.
#include "wzlocal.h"

extern "C" void childExit(void) {
  WZHTGCB *g = wz_block_if();
  if (!g) return;
  for (WZ_TASKITEM *t = g->tasks; t; t = t->next) {
    if (t->state != WZT_RUNNING || !t->gate || !t->gate->posted) continue;
    int32_t code = (int32_t)t->gate->code;
    t->state = WZT_ENDED;
    if (t->owner && vt_tcb(vt_id(t->owner))) {
      if (t->var && yp_vector()) {
        char digits[256];
        int32_t len = 255;
        if (wzbltob(code, digits, &len, VZ_DIGITSET) == 0) wz_setsym(t->scope, t->var, t->varlen, digits, len);
      }
    }
    if (t->outfd >= 0) wz_drain_end(t);
  }
  bool any = false;
  for (WZ_TASKITEM *t = g->tasks; t && !any; t = t->next) any = t->remove && t->state == WZT_ENDED;
  if (!any || vtsgt(&g->sem, WTSEM_NOWAIT) != 0) return;
  for (WZ_TASKITEM **pp = &g->tasks; *pp;) {
    WZ_TASKITEM *t = *pp;
    if (!(t->remove && t->state == WZT_ENDED)) {
      pp = &t->next;
      continue;
    }
    *pp = t->next;
    wz_free_task(t);
  }
  vtsfr(&g->sem);
}
