// wzcidbl: a double as IBM System/370 hexadecimal float of w bytes. A
// missing value is its ibm_miss byte and zeros; a value beyond the form's
// range becomes its largest or smallest magnitude with WZWLSRNG. A width
// below 8 truncates without rounding.
#include "vznum.h"

wrcode wzcidbl(double v, void *out, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  uint64_t b = vz_bits(v);
  uint8_t *o = (uint8_t *)out;
  if (int code = vz_misscodeb(b)) {
    memset(o, 0, (size_t)w);
    o[0] = ibm_miss[code];
    return 0;
  }
  wrcode rc;
  vz_put_be(vz_ibm_pattern(b, &rc), o, w);
  return rc;
}
