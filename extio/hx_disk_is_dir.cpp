// Whether a path names a directory.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_is_dir(const char *path, int len) {
  return 2;
}
