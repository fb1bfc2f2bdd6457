// Shut-down of external I/O: ends the host layer, clears its block word and ends the current task's external I/O.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" void vxterm(void) {
  hxterm();
  gcb_word(GCB_VXGCB) = 0;
  vxtterm(1);
}
