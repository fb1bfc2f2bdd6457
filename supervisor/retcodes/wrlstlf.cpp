// wrlstlf: the index of a frame's last entry.
#include "wrint.h"

extern "C" wrcode wrlstlf(WRFL *frame, int32_t *last) {
  *last = -1;
  if (!wr_frame(frame)) return WR_NOTFRAME;
  if (!frame->list) return WR_EMPTY;
  *last = wr_newest(frame->list)->info.index;
  return 0;
}
