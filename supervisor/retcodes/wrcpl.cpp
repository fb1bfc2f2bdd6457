// wrcpl: copies the running task's list and its current entry, with a code,
// into a frame. cpyle makes one entry copy for a frame.
#include "wrint.h"

extern "C" wrcode cpyle(const WR_ENTRY *entry, wrcode code, WRFL *frame) {
  wrcode rc = 0;
  WR_ENTRY *e = wr_take(frame->pool, &frame->spares, &frame->list, &rc);
  if (!e) return W_ENOMEM;
  wr_copy(e, entry);
  if (code) e->info.code = code;
  wr_append(&frame->list, e);
  return rc;
}

extern "C" wrcode wrcpl(wrcode code, WRFL *frame) {
  if (!wr_frame(frame)) return WR_NOTFRAME;
  WR_TASK *st = wr_state(wr_self());
  if (frame->list) wr_empty(frame->pool, &frame->list, &frame->spares, frame->capacity);
  if (!st) {
    // A task without a list (its state already ended): the code alone is carried.
    if (!code) return 0;
    WR_ENTRY bare;
    memset(&bare, 0, sizeof bare);
    return cpyle(&bare, code, frame);
  }
  word held = st->hold;
  st->hold = 1;
  wrcode result = 0;
  if (WR_ENTRY *e = st->list) {
    do {
      if (cpyle(e, 0, frame) == WR_REUSED) result = WR_REUSED;
      e = e->next;
    } while (e != st->list);
  }
  int32_t next = wr_next_index(st->list);
  wrcode rc = cpyle(st->current, code, frame);
  if (rc == WR_REUSED) result = WR_REUSED;
  if (rc != W_ENOMEM) wr_newest(frame->list)->info.index = next;
  st->hold = held;
  return result;
}
