// Pre-initialisation of external I/O: clears three words of its block.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int vxinitbc(void) {
  word *b = gcb_ptr<word>(GCB_VXGCB);
  if (b) b[0] = b[1] = b[2] = 0;
  return 0;
}
