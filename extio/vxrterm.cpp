// Run-environment end of external I/O: nothing is open in it yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" void vxrterm(void *reb) {
  // Nothing to do until the subsystem exists.
}
