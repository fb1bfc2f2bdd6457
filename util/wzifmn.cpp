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
  if (j == n || blank(p[j])) {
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
  // Significant digits 1 to 9 gather in h1, 10 to 15 in h2, 16 to 24 in
  // l1, 25 to 30 in l2: 32-bit steps, joined once at the end. Every digit
  // after the point lowers the scale by one and every dropped digit raises
  // it by one, which is the same as a kept digit or leading zero after the
  // point lowering it and a dropped digit before the point raising it.
  uint32_t h1 = 0, h2 = 0, l1 = 0, l2 = 0;
  int32_t nsig = 0, dropped = 0, frac = 0, ndig = 0;
  bool point = false;
  for (; i < n; i++) {
    uint32_t dig = (uint32_t)p[i] - '0';
    if (dig <= 9) {
      ndig++;
      frac += point;
      if (nsig < 9) {
        if (nsig == 0 && dig == 0) continue;  // a leading zero
        h1 = h1 * 10 + dig;
      } else if (nsig < 15) {
        h2 = h2 * 10 + dig;
      } else if (nsig < 24) {
        l1 = l1 * 10 + dig;
      } else if (nsig < 30) {
        l2 = l2 * 10 + dig;
      } else {
        dropped++;
        continue;
      }
      nsig++;
    } else if (p[i] == '.') {
      if (point) return WZEBDSTR;
      point = true;
    } else {
      break;
    }
  }
  if (ndig == 0) return WZEBDSTR;
  vz_digits a;
  a.n = nsig;
  a.nlo = nsig > 15 ? nsig - 15 : 0;
  a.dropped = dropped;
  a.maxlo = 15;
  a.hi = nsig > 9 ? (uint64_t)h1 * vz_pow10u[nsig < 15 ? nsig - 9 : 6] + h2 : h1;
  a.lo = nsig > 24 ? (uint64_t)l1 * vz_pow10u[nsig - 24] + l2 : l1;
  int64_t scale = (int64_t)dropped - frac;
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
  if (nsig <= 15 && scale >= -22 && scale <= 22 && a.hi != 0) {
    vzif53(a.hi, (int32_t)scale, neg, out);
    return 0;
  }
  return vzifdec(&a, (int32_t)scale, neg, out);
}
