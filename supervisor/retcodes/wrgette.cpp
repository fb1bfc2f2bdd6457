// wrgette: an entry for a task's list: from the task's pool, else a spare,
// else the entry before the newest is reused (WR_REUSED).
#include "wrint.h"

extern "C" wrcode wrgette(WTTCB *task, WR_ENTRY **out) {
  *out = nullptr;
  WR_TASK *st = wr_state(task);
  if (!st) return W_ENOMEM;
  wrcode rc = 0;
  *out = wr_take(wr_task_pool(task), &st->spares, &st->list, &rc);
  return *out ? rc : W_ENOMEM;
}
