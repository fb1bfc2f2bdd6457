// wzfmib: IBw.d, signed integer binary, n bytes little-endian two's
// complement, the value rounded half away from zero. Too large: the largest
// positive value FF..FF 7F; too small: the most negative value 00..00 80.
// Missing: zeros.
#include "vzfmint.h"

namespace {
void extreme(const vz_field &f, bool neg) {
  memset(f.out, neg ? 0x00 : 0xFF, (size_t)f.n);
  f.out[f.n - 1] = neg ? 0x80 : 0x7F;
}
}  // namespace

extern "C" wrcode wzfmib(VZ_CONV *cb) {
  vz_field f;
  wrcode rc;
  if (!vz_fmfield(cb, 8, &f, &rc)) return rc;
  wrcode room = f.cut ? VZ_ENROOM : W_RCOK;
  wrcode big = f.cut ? VZ_ENROOM : WZETOOBG;
  double x = *(const double *)cb->src;
  vz_fpkind k = vz_kind(x);
  if (k == VZ_MISSING) {
    memset(f.out, 0, (size_t)f.n);
    return room;
  }
  bool neg = vz_negative(x) && x != 0.0;
  if (k == VZ_INFINITE) {
    extreme(f, neg);
    return big;
  }
  double v;
  if (vz_fmscale(x, cb->d, &v)) {
    extreme(f, neg);
    return WZWLSRNG;
  }
  const uint64_t top = 1ull << (8 * f.n - 1);
  uint64_t u = 0;
  if (!neg) {
    if (vz_pibvalue(v, f.n, &u) == VZ_PIB_OVERFLOW || (u & top)) {
      extreme(f, false);
      return big;
    }
    vz_putle(f.out, f.n, u);
    return room;
  }
  if (v > -0.5) {
    memset(f.out, 0x00, (size_t)f.n);
    return room;
  }
  // Below zero: m = round(-v) is the magnitude; -1 - x, rounded, is m - 1,
  // and its complement is the value. The magnitude is rounded from -v, which
  // is exact, so that no digit of a large value is lost to -1 - x.
  if (vz_pibvalue(-v, f.n, &u) == VZ_PIB_OVERFLOW || ((u - 1) & top)) {
    extreme(f, true);
    return big;
  }
  vz_putle(f.out, f.n, ~(u - 1));
  return room;
}
