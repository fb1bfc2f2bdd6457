// wzosvar: the value of an environment variable, read with getenv.
#include "util.h"
#include <stdlib.h>

extern "C" wrcode wzosvar(const char *name, int32_t nlen, char *buf, int32_t size, int32_t *vlen) {
  char n[256];
  *vlen = 0;
  if (!name || nlen < 1 || nlen > 255) return (wrcode)0x80002009u;
  memcpy(n, name, (size_t)nlen);
  n[nlen] = 0;
  const char *v = getenv(n);
  if (!v) return (wrcode)0x80002009u;
  int32_t l = (int32_t)strlen(v);
  *vlen = l;
  if (buf && size > 0) memcpy(buf, v, (size_t)(l < size ? l : size));
  return l > size ? (wrcode)0x80002011u : 0;
}
