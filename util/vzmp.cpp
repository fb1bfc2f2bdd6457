// vzmp: move a string into a blank-padded field (no negative-length rule).
#include "util.h"

extern "C" void vzmp(const char *src, int32_t srclen, char *tgt, int32_t tgtlen) {
  if (tgtlen <= 0) return;
  int32_t n = (src && srclen > 0) ? (srclen < tgtlen ? srclen : tgtlen) : 0;
  if (n > 0) memmove(tgt, src, (size_t)n);
  if (tgtlen > n) memset(tgt + n, ' ', (size_t)(tgtlen - n));
}
