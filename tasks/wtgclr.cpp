// Readies an ECB for re-use; an ECB that a task still waits on is busy.
#include "vtlocal.h"

extern "C" int wtgclr(WTECB *e) {
  if (!(e->flags & WTF_RUNLOOP)) {
    if (e->waiter) return WTEGBUSY;
    e->waiter = nullptr;
  }
  e->posted = 0;
  e->code = 0;
  if (e->frame) wrclrlf(e->frame);
  return 0;
}
