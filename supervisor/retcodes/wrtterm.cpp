// wrtterm: ends a task's return-code state at task deletion. The entries go
// with the task's pool; the insert blocks are given back here.
#include "wrint.h"

extern "C" void wrtterm(WTTCB *task) {
  WR_TASK *st = wr_state(task);
  if (!st) return;
  wrfretl(task);
  wr_relins(st->current);
  wr_anchor(task) = 0;
  WR_GCB *g = wr_gcb();
  if (g && g->statepool) vmfree_handler(g->statepool, st, sizeof(WR_TASK), 0);
}
