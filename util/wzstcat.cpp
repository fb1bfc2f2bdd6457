// wzstcat: concatenate n pieces into a blank-padded (or, with a negative
// target length, zero-terminated) field, with an optional separator byte.
#include <stdarg.h>
#include "util.h"

extern "C" int32_t wzstcat(char *tgt, int32_t tgtlen, int32_t sep, int32_t n, ...) {
  bool zterm = tgtlen < 0;
  int32_t room = zterm ? ~tgtlen : tgtlen;
  int32_t placed = 0;
  bool first = true;
  va_list ap;
  va_start(ap, n);
  for (int32_t i = 0; i < n && placed < room; i++) {
    const char *p = va_arg(ap, const char *);
    int32_t len = va_arg(ap, int32_t);
    if (len <= 0 || !p) continue;
    if (sep >= 0 && !first) {
      tgt[placed++] = (char)sep;
      if (placed >= room) break;
    }
    int32_t take = len < room - placed ? len : room - placed;
    memmove(tgt + placed, p, (size_t)take);
    placed += take;
    first = false;
  }
  va_end(ap);
  if (zterm)
    tgt[placed] = 0;
  else if (room > placed)
    memset(tgt + placed, ' ', (size_t)(room - placed));
  return placed;
}
