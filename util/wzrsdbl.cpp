// wzrsdbl: a sort key back to the high-order w bytes of a double, in
// place: the bytes are reversed, then a set sign bit is cleared, else every
// bit is inverted.
#include "vznum.h"

wrcode wzrsdbl(void *field, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  uint8_t *f = (uint8_t *)field;
  vzbytrv(f, w);
  if (f[w - 1] & 0x80) {
    f[w - 1] &= 0x7F;
  } else {
    for (int32_t i = 0; i < w; i++) f[i] = (uint8_t)~f[i];
  }
  return 0;
}
