// The zoned decimal reader shared by ZDw.d and ZDVw.d: digits, the last
// one carrying the sign zone. Up to 32 digits are kept (15 and 17), so
// a field wider than 64 bits keeps every digit.
#include "vzinfmt.h"

wrcode vzifzon(VZ_CONV *cb, bool zonereq) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0) return WZEWIDTH;
  if (zonereq && cb->w > 32) return WZEWIDTH;
  if (cb->w == 0) return 0;
  if (cb->w > 32) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  if (n == 0) return 0;
  const uint8_t *p = (const uint8_t *)cb->src;
  int32_t i = 0;
  if (!zonereq) {
    while (i < n && p[i] == ' ') i++;
    if (i == n) return 0;
  }
  vz_digits a;
  vz_digits_init(&a, 17);
  for (; i < n - 1; i++) {
    if (p[i] < '0' || p[i] > '9') return WZEBDSTR;
    vz_digits_add(&a, p[i] - '0');
  }
  uint8_t c = p[n - 1];
  bool neg = false;
  int dig;
  if (c >= '0' && c <= '9' && !zonereq) dig = c - '0';
  else if (c == '{') dig = 0;
  else if (c >= 'A' && c <= 'I') dig = c - 'A' + 1;
  else if (c == '}') dig = 0, neg = true;
  else if (c >= 'J' && c <= 'R') dig = c - 'J' + 1, neg = true;
  else return WZEBDSTR;
  vz_digits_add(&a, dig);
  int64_t scale = -(int64_t)cb->d;
  if (scale > 100000) scale = 100000;
  if (scale < -100000) scale = -100000;
  return vzifdec(&a, (int32_t)scale, neg, out);
}
