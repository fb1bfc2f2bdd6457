// wzosvar: the value of an environment variable, read with getenv.
#include "util.h"
#include <stdlib.h>

extern "C" wrcode wzosvar(const char *name, int32_t nlen, char *buf, int32_t size, int32_t *vlen) {
  char n[256];
  *vlen = 0;
  if (!name || nlen < 1 || nlen > 255) return WZ_VARUNSET;
  memcpy(n, name, (size_t)nlen);
  n[nlen] = 0;
  const char *v = getenv(n);
  if (!v) return WZ_VARUNSET;
  int32_t l = (int32_t)strlen(v);
  *vlen = l;
  if (buf && size > 0) memcpy(buf, v, (size_t)(l < size ? l : size));
  return l > size ? WZ_VARLONG : 0;
}
