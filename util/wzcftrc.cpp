// wzcftrc: the high-order w bytes of a double, in native byte order.
#include "vznum.h"

wrcode wzcftrc(double v, void *out, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  memcpy(out, (const uint8_t *)&v + (8 - w), (size_t)w);
  return 0;
}
