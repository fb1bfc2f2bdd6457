// Per-task start of data libraries: an empty routine.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" void vctinit(void) {
  // Nothing to do until the subsystem exists.
}
