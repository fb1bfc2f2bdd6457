// Per-task set-up of external I/O (the merge does not check the result).
// The host part is set up; the rest is the result its callers rely on until
// the subsystem is built.
#include "extio.h"

extern "C" int vxtinit(word task) {
  return hxtinit(task);
}
