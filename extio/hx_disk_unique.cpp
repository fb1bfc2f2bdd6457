// Identity of a host file.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_unique(const char *path, int len, void *identity) {
  return -1;
}
