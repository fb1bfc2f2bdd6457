// wzifmn: the standard numeric informat w.d. The result is the ordinary
// missing value until a value is read. Missing-value text, then a number:
// sign, digits with at most one point, an exponent E, e, D or d; blanks and
// tabs around. Without a point the value has d implied decimals. The first
// 15 significant digits and the next 15 are kept exactly, later ones only
// shift the scale; at most 15 digits and a scale within 22 take one double
// operation, anything else the 80-bit road.
#include "vzinfmt.h"

namespace {
inline bool blank(uint8_t c) { return c == ' ' || c == '\t'; }
inline bool letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The exponent accumulator stops growing here; the bound of 30800 is far
// below, so the answer is the same for any number of digits.
inline constexpr int32_t VZ_EXP_CAP = 1000000;
}  // namespace

wrcode wzifmn(VZ_CONV *cb) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  const uint8_t *p = (const uint8_t *)cb->src;
  int32_t i = 0;
  while (i < n && blank(p[i])) i++;
  if (i == n) return 0;

  // Missing-value text: a period alone or with '_', a letter or a blank
  // after it; a single character of the special-missing list.
  int32_t j = i + 1;
  if (p[i] == '.' && (j == n || blank(p[j]) || p[j] == '_' || letter(p[j]))) {
    uint64_t mv = vz_missbits(VZ_MISS_ORDINARY);
    if (j < n && !blank(p[j])) mv = vz_foo_bits(p[j++]);
    while (j < n && blank(p[j])) j++;
    if (j < n) return WZEBDSTR;
    vz_store(out, mv);
    return 0;
  }
  {
    int32_t k = j;
    while (k < n && blank(p[k])) k++;
    uint8_t up = vz_uptable()[p[i]];
    if (k == n && vzmsin(up)) {
      vz_store(out, vz_foo_bits(up));
      return 0;
    }
  }

  bool neg = false;
  if (p[i] == '+' || p[i] == '-') neg = p[i++] == '-';
  vz_digits a;
  vz_digits_init(&a, 15);
  int64_t scale = 0;
  int32_t ndig = 0;
  bool point = false;
  for (; i < n; i++) {
    uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      ndig++;
      int kept = vz_digits_add(&a, c - '0');
      if (point) {
        if (kept || a.n == 0) scale--;  // a kept digit or a leading zero after the point
      } else if (!kept && a.n > 0) {
        scale++;  // a dropped digit before the point
      }
    } else if (c == '.') {
      if (point) return WZEBDSTR;
      point = true;
    } else {
      break;
    }
  }
  if (ndig == 0) return WZEBDSTR;
  if (!point) scale -= cb->d;
  if (i < n && (p[i] == 'E' || p[i] == 'e' || p[i] == 'D' || p[i] == 'd')) {
    i++;
    bool eneg = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) eneg = p[i++] == '-';
    int32_t e = 0, edig = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; i++, edig++)
      if (e < VZ_EXP_CAP) e = e * 10 + (p[i] - '0');
    if (edig == 0) return WZEBDSTR;
    while (i < n && blank(p[i])) i++;
    if (i < n) return WZEBDSTR;
    if (!eneg && e > 30800) return WZWLSRNG;
    scale += eneg ? -e : e;
  }
  while (i < n && blank(p[i])) i++;
  if (i < n) return WZEBDSTR;
  // Beyond these bounds every road gives the same answer.
  if (scale > 100000) scale = 100000;
  if (scale < -100000) scale = -100000;
  return vzifdec(&a, (int32_t)scale, neg, out);
}
