// Joins a path.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_build_path(const char *dir, int dlen, const char *name, int nlen, const char *ext, int elen, char **result, int *rlen, void *owner) {
  return 4100;
}
