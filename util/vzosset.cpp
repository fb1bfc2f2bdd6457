// vzosset: sets an environment variable of the process.
//
// A name that the host cannot take (empty, longer than 255 bytes, holding
// '=' or a zero byte) or a value holding a zero byte or longer than 8,191
// bytes is invalid data (WZEBDSTR): the caller shows it as a bad value. Only
// the host's own want of memory answers W_ENOMEM.
#include "util.h"
#include <errno.h>
#include <stdlib.h>

extern "C" wrcode vzosset(const char *name, int32_t nlen, const char *value, int32_t vlen) {
  char n[256], v[8192];
  if (!name || nlen < 1 || nlen > 255 || vlen < 0 || vlen >= (int32_t)sizeof v ||
      (vlen > 0 && !value))
    return WZEBDSTR;
  if (memchr(name, '=', (size_t)nlen) || memchr(name, 0, (size_t)nlen) ||
      (vlen > 0 && memchr(value, 0, (size_t)vlen)))
    return WZEBDSTR;
  memcpy(n, name, (size_t)nlen);
  n[nlen] = 0;
  if (vlen) memcpy(v, value, (size_t)vlen);
  v[vlen] = 0;
  if (setenv(n, v, 1) == 0) return 0;
  return errno == ENOMEM ? W_ENOMEM : WZEBDSTR;
}
