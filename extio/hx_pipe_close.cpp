// Closes a pipe.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_pipe_close(void *handle) {
  return 0;
}
