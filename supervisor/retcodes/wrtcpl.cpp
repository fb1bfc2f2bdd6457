// wrtcpl: copies the running task's list and current inserts to another task.
#include "wrint.h"

extern "C" wrcode wrtcpl(word task) {
  WTTCB *self = wr_self();
  WTTCB *t = wr_task_of(task);
  if (!t) return WTENOTSK;
  if (t == self) return 0;  // the list is already there
  WR_TASK *dst = wr_state(t);
  WR_TASK *src = wr_state(self);
  if (!dst || dst->hold == 1) return 0;
  dst->hold = 1;
  word held = 0;
  if (src) {
    held = src->hold;
    src->hold = 1;
  }
  wrfretl(t);
  wr_relins(dst->current);
  wrcode result = 0;
  if (src) {
    wr_shareins(dst->current, src->current);
    if (WR_ENTRY *s = src->list) {
      do {
        WR_ENTRY *e = nullptr;
        if (wrgette(t, &e) == WR_REUSED) result = WR_REUSED;
        if (!e) break;
        wr_copy(e, s);
        wr_append(&dst->list, e);
        s = s->next;
      } while (s != src->list);
    }
    src->hold = held;
  }
  dst->hold = 0;
  return result;
}
