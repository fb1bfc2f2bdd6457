// wzridbl: a double from IBM hexadecimal float of w bytes (the rest of the
// 8 bytes zero). A missing byte followed by zeros is a missing value. An
// unnormalised fraction is normalised as the transport reader does, four
// bits at a time; a zero fraction reads as 0.0.
#include "vznum.h"

double wzridbl(const void *in, int32_t w) {
  if (!vz_width_ok(w)) return vz_missing(VZ_MISS_ORDINARY);
  uint64_t b = vz_get_be((const uint8_t *)in, w);
  if (b == 0) return 0.0;
  uint8_t first = (uint8_t)(b >> 56);
  uint64_t frac = b & 0x00FFFFFFFFFFFFFFull;
  if (frac == 0) {
    int code = vz_ibm_misscode(first);
    return code ? vz_missing(code) : 0.0;
  }
  int ex = first & 0x7F;
  while (!(frac >> 52)) {
    frac <<= 4;
    ex--;
  }
  return vz_ibm_value(b & 0x8000000000000000ull, ex, frac);
}
