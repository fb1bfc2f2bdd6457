// wzrtinu: an unsigned integer from a big-endian field of w bytes; a field
// wider than 4 is read from its last four bytes.
#include "vznum.h"

uint32_t wzrtinu(const void *in, int32_t w) {
  if (!vz_width_ok(w)) return 0;
  const uint8_t *p = (const uint8_t *)in;
  if (w > 4) {
    p += w - 4;
    w = 4;
  }
  uint32_t x = 0;
  for (int32_t i = 0; i < w; i++) x = (x << 8) | p[i];
  return x;
}
