// Initialises an ECB from its descriptor; a negative flags word links a new
// return-code frame in the run environment of the descriptor's frame
// parameter (0: the running task's current one).
#include "vtlocal.h"

extern "C" int wtginit(WTECB *e, const WTECBDSC *d) {
  memset(e, 0, sizeof *e);
  int32_t f = d ? d->flags : 0;
  e->flags = (word)f & 0xF;
  if (f < 0) {
    WRFL *frame = nullptr;
    int rc = wrinlf(&frame, -1, d->frameparm);
    e->frame = frame;
    if (frame) e->flags |= WTF_FRAME;
    return rc;
  }
  return 0;
}
