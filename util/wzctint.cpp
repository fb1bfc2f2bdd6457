// wzctint: a signed integer as a big-endian field of w bytes. Width 2
// clamps to -32768..32767 with WZWLSRNG; widths 1, 3 and 4 keep the low
// bytes unchecked; widths 5 to 8 hold the value in their last four bytes
// after sign extension.
#include "vznum.h"

wrcode wzctint(int32_t v, void *out, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  wrcode rc = 0;
  if (w == 2 && (v > 32767 || v < -32768)) {
    v = v > 0 ? 32767 : -32768;
    rc = WZWLSRNG;
  }
  uint8_t *o = (uint8_t *)out;
  uint64_t x = (uint64_t)(int64_t)v;
  for (int32_t i = 0; i < w; i++) o[i] = (uint8_t)(x >> (8 * (w - 1 - i)));
  return rc;
}
