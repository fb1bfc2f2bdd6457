// wzifmpd: packed decimal PDw.d: a sign byte 00 or 80, then two BCD digits
// a byte. Up to 30 digits are read through the two 15-digit accumulators,
// so a field wider than 64 bits keeps every digit.
#include "vzinfmt.h"

wrcode wzifmpd(VZ_CONV *cb) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0 || cb->w > 16) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  if (n == 0) return 0;
  const uint8_t *p = (const uint8_t *)cb->src;
  if (p[0] != 0x00 && p[0] != 0x80) return WZEBDSTR;
  vz_digits a;
  vz_digits_init(&a, 15);
  for (int32_t i = 1; i < n; i++) {
    int hi = p[i] >> 4, lo = p[i] & 15;
    if (hi > 9 || lo > 9) return WZEBDSTR;
    vz_digits_add(&a, hi);
    vz_digits_add(&a, lo);
  }
  int64_t scale = -(int64_t)cb->d;
  if (scale > 100000) scale = 100000;
  if (scale < -100000) scale = -100000;
  return vzifdec(&a, (int32_t)scale, p[0] == 0x80, out);
}
