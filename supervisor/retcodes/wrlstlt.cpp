// wrlstlt: the running task's current index (the last index + 1).
#include "wrint.h"

extern "C" wrcode wrlstlt(int32_t *last) {
  WR_TASK *st = wr_state(wr_self());
  if (st && st->list) {
    *last = wr_next_index(st->list);
    return 0;
  }
  // An empty list: only the current entry, which counts when it has inserts.
  if (st && st->current->info.insblk) {
    *last = 0;
    return 0;
  }
  *last = -1;
  return WR_EMPTY;
}
