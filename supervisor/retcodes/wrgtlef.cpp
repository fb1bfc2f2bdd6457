// wrgtlef: entry i of a frame.
#include "wrint.h"

extern "C" wrcode wrgtlef(WRFL *frame, int32_t i, WR_ENTINFO **out) {
  *out = nullptr;
  if (!wr_frame(frame)) return WR_NOTFRAME;
  return wr_lookup(frame->list, i, out);
}
