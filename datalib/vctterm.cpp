// Per-task end of data libraries: an empty routine.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" void vctterm(word task) {
  // Nothing to do until the subsystem exists.
}
