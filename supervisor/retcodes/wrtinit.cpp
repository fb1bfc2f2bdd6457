// wrtinit: gives a task its return-code state when it is given its image: a
// zeroed state, a current entry and three spare entries.
#include "wrint.h"

extern "C" wrcode wrtinit(WTTCB *task) {
  WR_GCB *g = wr_gcb();
  if (!task || !g || !g->statepool) return W_ENOMEM;
  if (wr_state(task)) return 0;  // merged before: the state stays
  WR_TASK *st = (WR_TASK *)vmalloc_handler(g->statepool, sizeof(WR_TASK), WM_ZERO);
  if ((uintptr_t)st <= 1) return W_ENOMEM;
  memset(st, 0, sizeof *st);
  WMPOOL *pool = wr_task_pool(task);
  WR_ENTRY *e[4] = {};
  for (int k = 0; k < 4; k++) {
    e[k] = wr_alloc_entry(pool);
    if (!e[k]) {
      for (int j = 0; j < k; j++) wr_free_entry(pool, e[j]);
      vmfree_handler(g->statepool, st, sizeof(WR_TASK), 0);
      return W_ENOMEM;
    }
  }
  st->current = e[0];
  for (int k = 1; k < 4; k++) {
    e[k]->next = st->spares;
    st->spares = e[k];
  }
  wr_anchor(task) = qw(st);
  return 0;
}
