// wzrvdbl: a double from VAX D_floating of w bytes (see wzcvdbl). With w 8
// the all-FF form with byte 6 from E4 to FF is a missing value; with any
// other width a zero exponent with the sign set is one, its code in byte 0.
// Any other zero exponent reads as 0.0.
#include "vznum.h"

double wzrvdbl(const void *in, int32_t w) {
  if (!vz_width_ok(w)) return vz_missing(VZ_MISS_ORDINARY);
  const uint8_t *p = (const uint8_t *)in;
  uint8_t st[8] = {0};
  for (int32_t i = 0; i < w; i++) st[vz_vax_slot(i, w)] = p[i];
  if (w == 8) {
    bool allff = true;
    for (int i = 0; i < 8; i++)
      if (i != 6 && st[i] != 0xFF) allff = false;
    if (allff && st[6] >= 0xE4) return vz_missing(256 - st[6]);
  }
  uint64_t l = 0;
  for (int i = 0; i < 8; i++) l |= (uint64_t)st[i] << vz_vax_bitpos(i);
  int vexp = (int)((l >> 55) & 0xFF);
  if (vexp == 0) {
    if (w != 8 && (l >> 63)) {
      static const char chars[] = "_.ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      int idx = 127 - (st[0] & 0x7F);
      return idx <= 27 ? foo[(uint8_t)chars[idx]] : vz_missing(VZ_MISS_ORDINARY);
    }
    return 0.0;
  }
  uint64_t bexp = (uint64_t)(vexp + 894);
  return vz_double((l & 0x8000000000000000ull) | (bexp << 52) |
                   ((l >> 3) & 0x000FFFFFFFFFFFFFull));
}
