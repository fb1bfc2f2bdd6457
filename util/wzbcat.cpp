// wzbcat: concatenate n byte pieces into a field, with an optional separator
// byte; no padding and no terminator.
#include <stdarg.h>
#include "util.h"

extern "C" int32_t wzbcat(void *tgtv, int32_t room, int32_t sep, int32_t n, ...) {
  if (room < 1 || n < 1) return 0;
  uint8_t *tgt = (uint8_t *)tgtv;
  int32_t placed = 0;
  bool first = true;
  va_list ap;
  va_start(ap, n);
  for (int32_t i = 0; i < n && placed < room; i++) {
    const void *p = va_arg(ap, const void *);
    int32_t len = va_arg(ap, int32_t);
    if (len <= 0 || !p) continue;
    if (sep >= 0 && !first) {
      tgt[placed++] = (uint8_t)sep;
      if (placed >= room) break;
    }
    int32_t take = len < room - placed ? len : room - placed;
    memmove(tgt + placed, p, (size_t)take);
    placed += take;
    first = false;
  }
  va_end(ap);
  return placed;
}
