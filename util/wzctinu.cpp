// wzctinu: an unsigned integer as a big-endian field of w bytes. Width 2
// clamps values from 65536 up to 65535 with WZWLSRNG; widths 1, 3 and 4
// keep the low bytes unchecked; widths 5 to 8 hold the value in their last
// four bytes after zero bytes.
#include "vznum.h"

wrcode wzctinu(uint32_t v, void *out, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  wrcode rc = 0;
  if (w == 2 && v > 65535) {
    v = 65535;
    rc = WZWLSRNG;
  }
  uint8_t *o = (uint8_t *)out;
  uint64_t x = v;
  for (int32_t i = 0; i < w; i++) o[i] = (uint8_t)(x >> (8 * (w - 1 - i)));
  return rc;
}
