// wzcsdbl: the high-order w bytes of a double (native order, the most
// significant last) made a sort key in place: a negative value other than
// negative zero has every bit inverted, any other value gets its sign bit
// set; then the bytes are reversed. Keys compare as unsigned bytes in the
// order of their values, missing values first in code order.
#include "vznum.h"

wrcode wzcsdbl(void *field, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  uint8_t *f = (uint8_t *)field;
  bool negzero = f[w - 1] == 0x80;
  for (int32_t i = 0; i < w - 1 && negzero; i++) negzero = f[i] == 0;
  if ((f[w - 1] & 0x80) && !negzero) {
    for (int32_t i = 0; i < w; i++) f[i] = (uint8_t)~f[i];
  } else {
    f[w - 1] |= 0x80;
  }
  vzbytrv(f, w);
  return 0;
}
