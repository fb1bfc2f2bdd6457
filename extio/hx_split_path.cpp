// Splits a path.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_split_path(const char *path, int len, char *dir, int *dlen, char *name, int *nlen, char *ext, int *elen) {
  return 22;
}
