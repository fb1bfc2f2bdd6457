// Per-task end of external I/O, first of the subsystem task ends.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" void vxtterm(word task) {
  // Nothing to do until the subsystem exists.
}
