// wzifmpd: packed decimal PDw.d: a sign byte 00 or 80, then two BCD digits
// a byte. Up to 30 digits are read through the two 15-digit accumulators,
// so a field wider than 64 bits keeps every digit; a field of at most 8
// bytes (14 digits, exact in a double) is read a byte at a time through a
// table and scaled once.
#include "vzinfmt.h"

namespace {
// The value 0 to 99 of a byte of two BCD digits, 0xFF for a byte with a
// nibble above 9.
struct vz_bcdtab {
  uint8_t v[256];
  constexpr vz_bcdtab() : v() {
    for (int b = 0; b < 256; b++) v[b] = (b >> 4) > 9 || (b & 15) > 9 ? 0xFF : (uint8_t)((b >> 4) * 10 + (b & 15));
  }
};
inline constexpr vz_bcdtab vz_bcd;
}  // namespace

wrcode wzifmpd(VZ_CONV *cb) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0 || cb->w > 16) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  if (n == 0) return 0;
  const uint8_t *p = (const uint8_t *)cb->src;
  if (p[0] != 0x00 && p[0] != 0x80) return WZEBDSTR;
  bool neg = p[0] == 0x80;
  int64_t scale = -(int64_t)cb->d;
  if (scale > 100000) scale = 100000;
  if (scale < -100000) scale = -100000;
  vz_digits a;
  vz_digits_init(&a, 15);
  if (n <= 8) {
    // Bytes 1 to 4 (at most 8 digits) in h, bytes 5 to 7 in l.
    uint32_t h = 0, l = 0;
    int32_t i = 1, mid = n < 5 ? n : 5;
    for (; i < mid; i++) {
      uint32_t v = vz_bcd.v[p[i]];
      if (v > 99) return WZEBDSTR;
      h = h * 100 + v;
    }
    for (; i < n; i++) {
      uint32_t v = vz_bcd.v[p[i]];
      if (v > 99) return WZEBDSTR;
      l = l * 100 + v;
    }
    a.hi = n > 5 ? (uint64_t)h * vz_pow10u[2 * (n - 5)] + l : h;
    if (a.hi != 0 && scale >= -22 && scale <= 22) {
      vzif53(a.hi, (int32_t)scale, neg, out);
      return 0;
    }
  } else {
    for (int32_t i = 1; i < n; i++) {
      int hi = p[i] >> 4, lo = p[i] & 15;
      if (hi > 9 || lo > 9) return WZEBDSTR;
      vz_digits_add(&a, hi);
      vz_digits_add(&a, lo);
    }
  }
  return vzifdec(&a, (int32_t)scale, neg, out);
}
