// wzredbl: a double from IEEE external form of w bytes (flags as wzcedbl).
// FF FF first is a missing value; a code byte that stands for no code reads
// as the ordinary missing value.
#include "vznum.h"

double wzredbl(const void *in, int32_t w, int32_t flags) {
  if (!vz_width_ok(w)) return vz_missing(VZ_MISS_ORDINARY);
  const uint8_t *p = (const uint8_t *)in;
  uint8_t be[8];
  for (int32_t i = 0; i < w; i++) be[i] = (flags & 2) ? p[w - 1 - i] : p[i];
  if (w >= 2 && be[0] == 0xFF && be[1] == 0xFF) {
    uint8_t cb = w >= 3 ? be[2] : 0;
    if (flags & 1) {
      uint8_t ch = (uint8_t)~cb;
      return ch < 128 ? foo[ch] : vz_missing(VZ_MISS_ORDINARY);
    }
    int code = (256 - cb) & 0xFF;
    return code <= VZ_MISS_LAST ? foo[(uint8_t)mv_ieee[code]] : vz_missing(VZ_MISS_ORDINARY);
  }
  return vz_quiet(vz_get_be(be, w));
}
