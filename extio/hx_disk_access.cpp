// Access test of a path.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_access(const char *path, int len, int mode) {
  return 2;
}
