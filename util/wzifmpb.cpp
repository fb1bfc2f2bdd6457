// wzifmpb: positive integer binary PIBw.d: 0 to 8 bytes, little-endian
// unsigned (0 bytes read as 0.0).
#include "vzinfmt.h"

wrcode wzifmpb(VZ_CONV *cb) {
  double *out = (double *)cb->tgt;
  vz_store_missing(out);
  cb->written = 8;
  if (cb->w < 0 || cb->srclen < 0) return WZEWIDTH;
  int32_t n = cb->w < cb->srclen ? cb->w : cb->srclen;
  if (n >= 9) return WZEWIDTH;
  const uint8_t *p = (const uint8_t *)cb->src;
  uint64_t v = 0;
  for (int32_t i = n - 1; i >= 0; i--) v = (v << 8) | p[i];
  return vzifint(v, false, cb->d, out);
}
