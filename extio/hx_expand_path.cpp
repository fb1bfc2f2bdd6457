// Expands a path: nothing is allocated on failure.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_expand_path(const char *path, int len, char **result, int *rlen, void *owner) {
  if (result) *result = nullptr;
  return -1;
}
