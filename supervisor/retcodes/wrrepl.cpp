// wrrepl: replaces the running task's list by a frame's list; the frame's
// last entry becomes the current entry and its code is given back.
#include "wrint.h"

extern "C" wrcode wrrepl(WRFL *frame, wrcode *code) {
  *code = 0;
  if (!wr_frame(frame)) return WR_NOTFRAME;
  WTTCB *t = wr_self();
  WR_TASK *st = wr_state(t);
  if (!st || st->hold == 1) return 0;
  st->hold = 1;
  wrfretl(t);
  wr_relins(st->current);
  wrcode result = 0;
  if (WR_ENTRY *fl = frame->list) {
    WR_ENTRY *newest = wr_newest(fl);
    wr_shareins(st->current, newest);
    for (int w = 0; w < 4; w++) st->current->info.extra[w] = newest->info.extra[w];
    *code = newest->info.code;
    for (WR_ENTRY *f = fl; f != newest; f = f->next) {
      WR_ENTRY *e = nullptr;
      if (wrgette(t, &e) == WR_REUSED) result = WR_REUSED;
      if (!e) break;
      wr_copy(e, f);
      wr_append(&st->list, e);
    }
  }
  st->hold = 0;
  return result;
}
