// wrfrlf: empties a frame, takes it off its run environment's frame chain and
// frees it with its spares.
#include "wrint.h"

extern "C" wrcode wrfrlf(WRFL *frame) {
  if (!wr_frame(frame)) return WR_NOTFRAME;
  wr_empty(frame->pool, &frame->list, &frame->spares, frame->capacity);
  wr_hold2_up();
  word *link = &wr_reb_frames(frame->reb);
  while (*link && qp<WRFL>(*link) != frame) link = (word *)&qp<WRFL>(*link)->next;
  if (!*link) {
    wr_hold2_down();
    return WR_NOTFRAME;
  }
  *link = qw(frame->next);
  wr_hold2_down();
  WMPOOL *pool = frame->pool;
  while (WR_ENTRY *s = frame->spares) {
    frame->spares = s->next;
    wr_free_entry(pool, s);
  }
  memset(frame, 0, sizeof *frame);  // a stale pointer no longer passes as a frame
  vmfree_handler(pool, frame, sizeof(WRFL), 0);
  return 0;
}
