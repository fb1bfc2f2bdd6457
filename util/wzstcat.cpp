// wzstcat: concatenate n pieces into a blank-padded (or, with a negative
// target length, zero-terminated) field, with an optional separator byte.
#include "vzstr.h"

extern "C" int32_t wzstcat(char *tgt, int32_t tgtlen, int32_t sep, int32_t n, ...) {
  bool zterm = tgtlen < 0;
  int32_t room = zterm ? ~tgtlen : tgtlen;
  va_list ap;
  va_start(ap, n);
  int32_t placed = vz_catv((uint8_t *)tgt, room, sep, n, ap);
  va_end(ap);
  if (zterm)
    tgt[placed] = 0;
  else if (room > placed)
    memset(tgt + placed, ' ', (size_t)(room - placed));
  return placed;
}
