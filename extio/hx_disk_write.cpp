// Writes a host file.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_write(void *block, const void *buf, int len, int *count) {
  if (count) *count = 0;
  return 9;
}
