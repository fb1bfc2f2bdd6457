// wzbcup: compare n bytes ignoring case; 0, or upper(a) - upper(b) of the
// first pair whose folded values differ.
#include "util.h"

extern "C" int32_t wzbcup(const void *p1, const void *p2, int32_t n) {
  const uint8_t *up = vz_uptable();
  const uint8_t *a = (const uint8_t *)p1, *b = (const uint8_t *)p2;
  for (int32_t i = 0; i < n; i++) {
    int32_t d = (int32_t)up[a[i]] - (int32_t)up[b[i]];
    if (d) return d;
  }
  return 0;
}
