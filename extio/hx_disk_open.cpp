// Opens a host file outside any file reference (ENOENT until the host layer exists).
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_open(void **block, const char *path, int len, word mode, word *lock) {
  if (block) *block = nullptr;
  return 2;
}
