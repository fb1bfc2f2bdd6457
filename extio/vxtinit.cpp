// Per-task set-up of external I/O (the merge does not check the result).
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int vxtinit(word task) {
  return 0;
}
