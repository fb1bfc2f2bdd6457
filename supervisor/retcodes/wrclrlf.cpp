// wrclrlf: empties a frame, keeping entries as spares up to its capacity.
#include "wrint.h"

extern "C" wrcode wrclrlf(WRFL *frame) {
  if (!wr_frame(frame)) return WR_NOTFRAME;
  wr_empty(frame->pool, &frame->list, &frame->spares, frame->capacity);
  return 0;
}
