// wzfmpd: PDw.d, packed decimal: a sign byte (0x00, or 0x80 below zero) and
// 2(n - 1) BCD digits of the rounded magnitude, right-aligned, high digit in
// the high nibble. Missing: 0x80 and zeros. Too many digits, or a scaling
// that overflowed: the digits all 9, the sign kept.
#include "vzfmt.h"

namespace {
constexpr int32_t PD_MAXW = 16;

void overflow_form(const vz_field &f, bool neg) {
  f.out[0] = neg ? 0x80 : 0x00;
  for (int32_t i = 1; i < f.n; ++i) f.out[i] = 0x99;
}
}  // namespace

extern "C" wrcode wzfmpd(VZ_CONV *cb) {
  vz_field f;
  wrcode rc;
  if (!vz_fmfield(cb, PD_MAXW, &f, &rc)) return rc;
  if (f.n == 0) return W_RCOK;
  double x = *(const double *)cb->src;
  vz_fpkind k = vz_kind(x);
  if (k == VZ_MISSING) {
    f.out[0] = 0x80;
    memset(f.out + 1, 0, (size_t)(f.n - 1));
    return W_RCOK;
  }
  bool neg = vz_negative(x) && x != 0.0;
  char digits[320];
  int32_t nd = 0;
  rc = vz_fmdigits(f, x, k, cb->d, 2 * (f.n - 1), digits, &nd);
  if (rc != W_RCOK) {
    overflow_form(f, neg);
    return rc;
  }
  f.out[0] = neg ? 0x80 : 0x00;
  memset(f.out + 1, 0, (size_t)(f.n - 1));
  // Digit j from the right sits in byte n - 1 - j / 2, low nibble for even j.
  for (int32_t j = 0; j < nd; ++j) {
    uint8_t dv = (uint8_t)(digits[nd - 1 - j] - '0');
    f.out[f.n - 1 - j / 2] |= (j & 1) ? (uint8_t)(dv << 4) : dv;
  }
  return W_RCOK;
}
