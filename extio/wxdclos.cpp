// Closes a directory.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxdclos(void *handle) {
  return 0;
}
