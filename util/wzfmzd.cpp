// wzfmzd: ZDw.d, zoned decimal: the rounded magnitude as n digits,
// right-aligned and zero-filled, the last one carrying the sign ('{' and
// 'A'-'I' for 0 to 9 when positive, '}' and 'J'-'R' when negative).
// Missing: zeros and '}'. Too many digits, or a scaling that overflowed:
// nines ending in 'I', or 'R' below zero.
#include "vzfmt.h"

namespace {
constexpr int32_t ZD_MAXW = 32;
const char pos_last[] = "{ABCDEFGHI";
const char neg_last[] = "}JKLMNOPQR";

void overflow_form(const vz_field &f, bool neg) {
  memset(f.out, '9', (size_t)(f.n - 1));
  f.out[f.n - 1] = neg ? 'R' : 'I';
}
}  // namespace

extern "C" wrcode wzfmzd(VZ_CONV *cb) {
  vz_field f;
  wrcode rc;
  if (!vz_fmfield(cb, ZD_MAXW, &f, &rc)) return rc;
  if (f.n == 0) return W_RCOK;
  double x = *(const double *)cb->src;
  vz_fpkind k = vz_kind(x);
  if (k == VZ_MISSING) {
    memset(f.out, '0', (size_t)(f.n - 1));
    f.out[f.n - 1] = '}';
    return W_RCOK;
  }
  bool neg = vz_negative(x) && x != 0.0;
  char digits[320];
  int32_t nd = 0;
  rc = vz_fmdigits(f, x, k, cb->d, f.n, digits, &nd);
  if (rc != W_RCOK) {
    overflow_form(f, neg);
    return rc;
  }
  memset(f.out, '0', (size_t)(f.n - nd));
  memcpy(f.out + f.n - nd, digits, (size_t)nd);
  int last = f.out[f.n - 1] - '0';
  f.out[f.n - 1] = (uint8_t)(neg ? neg_last[last] : pos_last[last]);
  return W_RCOK;
}
