// Ends an ECB: frees its linked return-code frame.
#include "vtlocal.h"

extern "C" int wtgterm(WTECB *e) {
  if (e->frame) wrfrlf(e->frame);
  e->frame = 0;
  e->flags &= ~WTF_FRAME;
  return 0;
}
