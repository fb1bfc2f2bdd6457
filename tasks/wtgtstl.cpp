// Whether an ECB is posted; a posted ECB gives its linked frame.
#include "vtlocal.h"

extern "C" int wtgtstl(WTECB *e, WRFL **frame) {
  if (!e->posted) return 0;
  if (frame) *frame = e->frame;
  return WTWISPST;
}
