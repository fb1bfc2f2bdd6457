// wzcedbl: a double as IEEE external form of w bytes. Flag 2 little-endian
// (the same bytes in reverse order), flag 1 the complemented code byte of a
// missing value. A missing value needs 3 bytes: below that nothing is
// written and the answer is WZEWIDTH.
#include "vznum.h"

wrcode wzcedbl(double v, void *out, int32_t w, int32_t flags) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  uint64_t b = vz_bits(v);
  int code = vz_misscodeb(b);
  if (code) {
    if (w < 3) return WZEWIDTH;
    uint8_t cb = (flags & 1) ? pcmissing[code] : (uint8_t)(256 - code);
    b = 0xFFFF000000000000ull | ((uint64_t)cb << 40);
  }
  uint8_t be[8];
  vz_put_be(b, be, w);
  uint8_t *o = (uint8_t *)out;
  for (int32_t i = 0; i < w; i++) o[i] = (flags & 2) ? be[w - 1 - i] : be[i];
  return 0;
}
