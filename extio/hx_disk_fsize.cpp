// Size of an open host file.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_fsize(void *block, int64_t *size) {
  if (size) *size = -1;
  return -1;
}
