// Step statistics of a task (wtbl 206): when the task keeps usage
// statistics and the environment's STIMER or FULLSTIMER setting asks for
// them, the step's statistics are written (as STIMER when the environment's
// setting differs from the task's), the step restarts, and with WMSNAP on a
// snapshot is made due. The record names the step (a zero-terminated text);
// without one the task's name does.
#include <string.h>
#include "vtlocal.h"

extern "C" int wttstat(word task, WTREB *reb, word *record, word flag) {
  (void)flag;
  WTTCB *t = vt_tcb(task);
  if (!t || !t->usage.statmode || !reb) return 0;
  int mode = ht_stimer_value(reb);
  if (!mode) return 0;
  char name[9];
  const char *step = (const char *)record;
  if (!step) {
    memcpy(name, t->name, 8);
    int n = 8;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) n--;
    name[n] = 0;
    step = name;
  }
  vtuprint(reb, t, mode != (int)t->usage.statmode ? 1 : mode, step);
  vtustart(t);
  WTTGCB *tg = vt_tgcb();
  if (tg->hs.snapflags & WTS_ON) {
    tg->hs.snapflags |= WTS_DUE;
    wtgpost(&tg->evecb, 0);
  }
  return 0;
}
