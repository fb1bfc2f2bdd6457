// wrcatlt: puts a frame's list in front of the running task's list.
#include "wrint.h"

extern "C" wrcode wrcatlt(WRFL *frame) {
  if (!wr_frame(frame)) return WR_NOTFRAME;
  WTTCB *t = wr_self();
  WR_TASK *st = wr_state(t);
  if (!st || st->hold == 1) return 0;
  st->hold = 1;
  wrcode result = 0;
  if (WR_ENTRY *fl = frame->list) {
    // The task's entries follow the frame's last index, gaps kept.
    if (WR_ENTRY *e = st->list) {
      int32_t shift = wr_newest(fl)->info.index + 1 - e->info.index;
      do {
        e->info.index += shift;
        e = e->next;
      } while (e != st->list);
    }
    // The frame's entries, newest first, each to the front.
    WR_ENTRY *f = wr_newest(fl);
    for (;;) {
      WR_ENTRY *e = nullptr;
      if (wrgette(t, &e) == WR_REUSED) result = WR_REUSED;
      if (!e) break;
      wr_copy(e, f);
      wr_prepend(&st->list, e);
      if (f == fl) break;
      f = f->prev;
    }
  }
  st->hold = 0;
  return result;
}
