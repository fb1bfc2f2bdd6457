// Writes to a pipe.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_pipe_write(void *handle, const void *buf, int len, int *count) {
  if (count) *count = 0;
  return 9;
}
