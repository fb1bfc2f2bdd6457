// wzctdbl: a double as transport form of w bytes: IBM hexadecimal float,
// a missing value being its character ('_', '.' or a letter) and zeros.
#include "vznum.h"

wrcode wzctdbl(double v, void *out, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  uint64_t b = vz_bits(v);
  uint8_t *o = (uint8_t *)out;
  if (int code = vz_misscodeb(b)) {
    memset(o, 0, (size_t)w);
    o[0] = (uint8_t)mv_ieee[code];
    return 0;
  }
  wrcode rc;
  vz_put_be(vz_ibm_pattern(b, &rc), o, w);
  return rc;
}
