// Closes an open file.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxclose(void *handle) {
  return 0;
}
