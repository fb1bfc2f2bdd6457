// wzifmrb: real binary RBw.d: the bytes are the high-order bytes of a
// double. FF FF on top is accepted only as a valid missing value (code
// byte E4 to FF, the lower bytes zero); any other such pattern, an
// infinity or a NaN is refused with WZENONUM. A value divided by 10^d that
// becomes 0 leaves the ordinary missing value with WZWLSRNG.
#include "vzinfmt.h"

wrcode wzifmrb(VZ_CONV *cb) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0 || cb->w > 8) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  if (n == 0) return 0;
  // The pattern is assembled as bits: loading a signalling NaN into the
  // floating-point unit would trap.
  uint8_t hb[8] = {0};
  memcpy(hb + (8 - n), cb->src, (size_t)n);
  uint64_t b;
  memcpy(&b, hb, 8);
  if ((b >> 48) == 0xFFFF) {
    uint8_t cb8 = (uint8_t)(b >> 40);
    if (cb8 < 0xE4 || (b & 0xFFFFFFFFFFull)) return (wrcode)WZENONUM;
    vz_store(out, b);
    return 0;
  }
  if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) return (wrcode)WZENONUM;
  if ((b << 1) == 0 || cb->d == 0) {
    vz_store(out, b);
    return 0;
  }
  // x is a double, so the fast road is exact for a scale within 22.
  int32_t scale = cb->d == (int32_t)0x80000000 ? 0x7fffffff : -cb->d;
  return vzifscl((long double)vz_double(b), scale, scale >= -22 && scale <= 22, out);
}
