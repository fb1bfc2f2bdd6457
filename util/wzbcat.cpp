// wzbcat: concatenate n byte pieces into a field, with an optional separator
// byte; no padding and no terminator.
#include "vzstr.h"

extern "C" int32_t wzbcat(void *tgt, int32_t room, int32_t sep, int32_t n, ...) {
  if (room < 1 || n < 1) return 0;
  va_list ap;
  va_start(ap, n);
  int32_t placed = vz_catv((uint8_t *)tgt, room, sep, n, ap);
  va_end(ap);
  return placed;
}
