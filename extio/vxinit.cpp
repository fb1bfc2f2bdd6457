// Initialisation of external I/O.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int vxinit(void) {
  return 0;
}
