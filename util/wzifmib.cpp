// wzifmib: integer binary IBw.d: 1 to 8 bytes, little-endian two's
// complement. A negative field is complemented and read as v, giving
// -1 - v, so the most negative value of 8 bytes reads exactly.
#include "vzinfmt.h"

wrcode wzifmib(VZ_CONV *cb) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  if (n < 1 || n > 8) return WZEWIDTH;
  const uint8_t *p = (const uint8_t *)cb->src;
  bool neg = (p[n - 1] & 0x80) != 0;
  uint64_t v = 0;
  for (int32_t i = n - 1; i >= 0; i--) v = (v << 8) | (uint8_t)(neg ? ~p[i] : p[i]);
  // -1 - v is -(v + 1); v is below 2^63, so v + 1 does not wrap.
  return neg ? vzifint(v + 1, true, cb->d, out) : vzifint(v, false, cb->d, out);
}
