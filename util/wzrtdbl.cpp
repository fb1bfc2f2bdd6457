// wzrtdbl: a double from transport form of w bytes (the rest zero). A
// character '.', '_' or A-Z followed by zeros is its missing value; a zero
// fraction is 0.0 under the exponent byte 00 or 80 and the smallest
// normalised double of its sign under any other; an unnormalised fraction
// is normalised four bits at a time.
#include "vznum.h"

double wzrtdbl(const void *in, int32_t w) {
  if (!vz_width_ok(w)) return vz_missing(VZ_MISS_ORDINARY);
  uint64_t b = vz_get_be((const uint8_t *)in, w);
  uint8_t first = (uint8_t)(b >> 56);
  uint64_t frac = b & 0x00FFFFFFFFFFFFFFull;
  uint64_t sign = b & 0x8000000000000000ull;
  if (frac == 0) {
    if (first == '.' || first == '_' || (first >= 'A' && first <= 'Z')) return foo[first];
    if (first == 0x00 || first == 0x80) return 0.0;
    return vz_double(sign | 0x0010000000000001ull);
  }
  int ex = first & 0x7F;
  while (!(frac >> 52)) {
    frac <<= 4;
    ex--;
  }
  return vz_ibm_value(sign, ex, frac);
}
