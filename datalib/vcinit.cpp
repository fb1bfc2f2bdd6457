// Initialisation of data libraries.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vcinit(void) {
  return 0;
}
