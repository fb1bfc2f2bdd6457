// Run-environment end of data libraries: nothing is locked in it yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" void vcrterm(void *reb) {
  // Nothing to do until the subsystem exists.
}
