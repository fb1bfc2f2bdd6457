// Closes a member handle.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wcclose(void *handle, word flags) {
  return 0;
}
