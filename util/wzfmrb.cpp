// wzfmrb: RBw.d, real binary: the high-order n bytes of the double in native
// order. Missing values and other NaNs are written as they are, unscaled; a
// scaling that overflows writes the ordinary missing value.
#include "vzfmt.h"

extern "C" wrcode wzfmrb(VZ_CONV *cb) {
  vz_field f;
  wrcode rc;
  if (!vz_fmfield(cb, 8, &f, &rc)) return rc;
  wrcode room = f.cut ? VZ_ENROOM : W_RCOK;
  double x = *(const double *)cb->src;
  double v = x;
  if (vz_kind(x) == VZ_NUMBER && vz_fmscale(x, cb->d, &v)) {
    v = vz_double(VZ_MISSING_DOT);
    room = WZWLSRNG;
  }
  uint8_t b[8];
  memcpy(b, &v, 8);
  memcpy(f.out, b + 8 - f.n, (size_t)f.n);
  return room;
}
