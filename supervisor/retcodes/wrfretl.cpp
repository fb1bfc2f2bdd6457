// wrfretl: empties a task's list, keeping three entries as spares.
#include "wrint.h"

extern "C" void wrfretl(WTTCB *task) {
  WR_TASK *st = wr_state(task);
  if (st) wr_empty(wr_task_pool(task), &st->list, &st->spares, 3);
}
