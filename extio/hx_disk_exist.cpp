// Whether a host file exists.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_exist(const char *path, int len, int64_t *size) {
  if (size) *size = -1;
  return 2;
}
