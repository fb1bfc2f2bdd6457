// wrgtlet: entry i of the running task's list; the index after the last
// gives the current entry.
#include "wrint.h"

extern "C" wrcode wrgtlet(int32_t i, WR_ENTINFO **out) {
  *out = nullptr;
  WR_TASK *st = wr_state(wr_self());
  if (!st) return WR_NOENTRY;
  int32_t cur = wr_next_index(st->list);
  if (i == cur) {
    st->current->info.index = cur;
    *out = &st->current->info;
    return 0;
  }
  if (i > cur) return WR_NOENTRY;
  return wr_lookup(st->list, i, out);
}
