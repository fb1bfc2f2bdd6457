// The WORK library's path: there is none yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vcgtwrk(char *buffer, int *length) {
  if (length) *length = 0;
  return -1;
}
