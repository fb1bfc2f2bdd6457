// wzfmpib: PIBw.d, positive integer binary, n bytes little-endian unsigned.
// Below zero: all 0xFF with result 0, as callers of the format expect.
// Missing: zeros. A rounded value of 2^(8n) or more: all 0xFF.
#include "vzfmint.h"

vz_pibres vz_pibvalue(double m, int32_t n, uint64_t *v) {
  double r = vz_roundmag(m);
  // 2^(8n): 256^n, exact for n up to 8.
  double limit = 1.0;
  for (int32_t i = 0; i < n; ++i) limit *= 256.0;
  if (r >= limit) return VZ_PIB_OVERFLOW;
  *v = (uint64_t)r;
  return VZ_PIB_OK;
}

extern "C" wrcode wzfmpib(VZ_CONV *cb) {
  vz_field f;
  wrcode rc;
  if (!vz_fmfield(cb, 8, &f, &rc)) return rc;
  wrcode room = f.cut ? VZ_ENROOM : W_RCOK;
  double x = *(const double *)cb->src;
  vz_fpkind k = vz_kind(x);
  if (k == VZ_MISSING) {
    memset(f.out, 0, (size_t)f.n);
    return room;
  }
  if (vz_negative(x) && x != 0.0) {
    memset(f.out, 0xFF, (size_t)f.n);
    return room;
  }
  if (k == VZ_INFINITE) {
    memset(f.out, 0xFF, (size_t)f.n);
    return f.cut ? VZ_ENROOM : WZETOOBG;
  }
  double v;
  if (vz_fmscale(x, cb->d, &v)) {
    memset(f.out, 0xFF, (size_t)f.n);
    return WZWLSRNG;
  }
  uint64_t u = 0;
  if (vz_pibvalue(v, f.n, &u) == VZ_PIB_OVERFLOW) {
    memset(f.out, 0xFF, (size_t)f.n);
    return f.cut ? VZ_ENROOM : WZETOOBG;
  }
  vz_putle(f.out, f.n, u);
  return room;
}
