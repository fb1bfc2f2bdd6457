// vzosset: sets an environment variable.
// Entry point with the result its callers rely on until the subsystem is
// built: the variable is set with setenv.
#include "util.h"
#include <stdlib.h>

extern "C" wrcode vzosset(const char *name, int32_t nlen, const char *value, int32_t vlen) {
  char n[256], v[8192];
  if (!name || nlen < 1 || nlen > 255 || vlen < 0 || vlen >= (int32_t)sizeof v) return (wrcode)W_ENOMEM;
  memcpy(n, name, (size_t)nlen);
  n[nlen] = 0;
  if (vlen) memcpy(v, value, (size_t)vlen);
  v[vlen] = 0;
  return setenv(n, v, 1) ? (wrcode)W_ENOMEM : 0;
}
