// wzstmov: move a length-counted string into a blank-padded field, or into
// a zero-terminated one when the target length is negative (-(r+1) is room r).
#include "util.h"

extern "C" int32_t wzstmov(const char *src, int32_t srclen, char *tgt, int32_t tgtlen) {
  bool zterm = tgtlen < 0;
  int32_t room = zterm ? ~tgtlen : tgtlen;
  int32_t n = 0;
  if (src && srclen > 0) n = srclen < room ? srclen : room;
  if (n > 0) memmove(tgt, src, (size_t)n);  // overlap-safe in either direction
  if (zterm)
    tgt[n] = 0;
  else if (room > n)
    memset(tgt + n, ' ', (size_t)(room - n));
  return n;
}
