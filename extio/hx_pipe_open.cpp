// Runs a command on a pipe.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_pipe_open(void **handle, const char *cmd, int len, int mode) {
  if (handle) *handle = nullptr;
  return 38;
}
