// Expands a NUL-terminated path without a run environment into the caller's
// buffer (room for 8,097 bytes with the NUL).
#include "hxlocal.h"

extern "C" int hxfpath(const char *path, char *out) {
  if (!out) return -1;
  char *x = nullptr;
  int n = 0;
  int rc = hx_expand_path(path, -1, &x, &n, nullptr);
  if (rc) return rc;
  memcpy(out, x, (size_t)n + 1);
  hx_expand_path_free(x, n, nullptr);
  return 0;
}
