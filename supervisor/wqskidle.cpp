// wqskidle: at shut-down, the socket facility's idle routine, when the
// socket image has set its facility (extension anchor 5) and offers one.
#include "supervisor.h"

extern "C" void wqskidle(void) {
  if (!v_global_gcb_anchor) return;
  word *anchors = gcb_ptr<word>(GCB_EXTANCH);
  VQSOCKET *s = anchors ? qp<VQSOCKET>(anchors[VA_ANCHOR_SOCKET]) : nullptr;
  if (s && s->idle) s->idle();
}
