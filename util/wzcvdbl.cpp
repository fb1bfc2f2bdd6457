// wzcvdbl: a double as VAX D_floating of w bytes: sign, exponent biased by
// 128 for a fraction in [0.5, 1), 55 fraction bits; four 16-bit words from
// the most significant, each low byte first. With an odd w the last byte
// written is the high-order byte of the next word, so a 1-byte missing
// value keeps only its reserved-operand byte 80 and reads back as the
// ordinary missing value.
#include "vznum.h"

wrcode wzcvdbl(double v, void *out, int32_t w) {
  if (!vz_width_ok(w)) return WZEWIDTH;
  uint64_t b = vz_bits(v);
  uint8_t *o = (uint8_t *)out;
  uint8_t st[8] = {0};
  wrcode rc = 0;
  if (int code = vz_misscodeb(b)) {
    if (w == 8) {
      memset(st, 0xFF, 8);
      st[6] = (uint8_t)(256 - code);
    } else {
      st[0] = (uint8_t)((256 - code) & 0x7F);
      st[1] = 0x80;
    }
  } else if ((b << 1) != 0) {
    bool neg = (b >> 63) != 0;
    int vexp = (int)((b >> 52) & 0x7FF) - 894;
    if (vexp > 255) {
      static const uint8_t big[2][8] = {{0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xE3, 0xFF},
                                        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE3, 0xFF}};
      memcpy(st, big[neg], 8);
      rc = WZWLSRNG;
    } else if (vexp < 1) {
      st[0] = 0x80;
      st[1] = neg ? 0x80 : 0x00;
      rc = WZWLSRNG;
    } else {
      uint64_t l = (b & 0x8000000000000000ull) | ((uint64_t)vexp << 55) |
                   ((b & 0x000FFFFFFFFFFFFFull) << 3);
      for (int i = 0; i < 8; i++) st[i] = (uint8_t)(l >> vz_vax_bitpos(i));
    }
  }
  for (int32_t i = 0; i < w; i++) o[i] = st[vz_vax_slot(i, w)];
  return rc;
}
