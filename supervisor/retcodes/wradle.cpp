// wradle: records a code on the running task's list, with the inserts of the
// current entry.
#include "wrint.h"

extern "C" void wradle(wrcode code) {
  WTTCB *t = wr_self();
  WR_TASK *st = wr_state(t);
  if (!st || st->hold == 1) return;
  // A new failure (bit 30 clear) starts a new list; a continuation adds to it.
  if (!((uint32_t)code & W_CONTINUED) && st->list) wrfretl(t);
  WR_ENTRY *e = nullptr;
  wrgette(t, &e);
  if (!e) return;
  wr_copy(e, st->current);
  e->info.code = code;
  e->info.index = wr_next_index(st->list);
  wr_append(&st->list, e);
}
