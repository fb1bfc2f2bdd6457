// Internal helpers of the number representations: byte orders, the IBM
// hexadecimal float shared by the IBM and transport forms, and the widths.
#pragma once
#include "util.h"

static inline bool vz_width_ok(int32_t w) { return w >= 1 && w <= 8; }

// The first w bytes of a 64-bit pattern, most significant first.
static inline void vz_put_be(uint64_t b, uint8_t *out, int32_t w) {
  for (int32_t i = 0; i < w; i++) out[i] = (uint8_t)(b >> (56 - 8 * i));
}
// w bytes, most significant first, as the high-order bytes of a pattern.
static inline uint64_t vz_get_be(const uint8_t *in, int32_t w) {
  uint64_t b = 0;
  for (int32_t i = 0; i < w; i++) b |= (uint64_t)in[i] << (56 - 8 * i);
  return b;
}

// A signalling NaN would trap when it is loaded into the floating-point
// unit under the unmasked traps; a reader gives it back quiet.
static inline double vz_quiet(uint64_t b) {
  if ((b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0x000FFFFFFFFFFFFFull) &&
      !(b & 0x0008000000000000ull))
    b |= 0x0008000000000000ull;
  return vz_double(b);
}

// IBM hexadecimal float of a value that is not missing: the 8 bytes as a
// big-endian pattern; *rc is WZWLSRNG when it was clamped.
static inline uint64_t vz_ibm_pattern(uint64_t b, wrcode *rc) {
  uint64_t sign = b & 0x8000000000000000ull;
  int bexp = (int)((b >> 52) & 0x7FF);
  *rc = 0;
  if ((b << 1) == 0) return 0;  // zero of either sign
  int e = bexp - 1023;
  if (bexp == 0x7FF || e > 251) {  // infinities and NaNs count as too large
    *rc = WZWLSRNG;
    return sign | 0x7FFFFFFFFFFFFFFFull;
  }
  if (bexp == 0 || e < -260) {
    *rc = WZWLSRNG;
    return sign | 0x0010000000000000ull;
  }
  int r = e & 3;  // e mod 4, also for a negative e
  uint64_t frac = ((b & 0x000FFFFFFFFFFFFFull) | 0x0010000000000000ull) << r;
  uint64_t ex = (uint64_t)((e >> 2) + 65);  // floor(e / 4) + 65
  return sign | (ex << 56) | frac;
}

// A normalised IBM pattern (leading hexadecimal digit not zero) as a double.
static inline double vz_ibm_value(uint64_t sign, int ex7, uint64_t frac56) {
  int s = 3;
  while (!(frac56 >> (52 + s))) s--;
  uint64_t f = (frac56 >> s) & 0x000FFFFFFFFFFFFFull;
  uint64_t bexp = (uint64_t)(4 * ex7 + s + 763);
  return vz_double(sign | (bexp << 52) | f);
}

// The missing code of an IBM first byte, 0 for none.
static inline int vz_ibm_misscode(uint8_t c) {
  for (int code = 1; code <= VZ_MISS_LAST; code++)
    if (ibm_miss[code] == c) return code;
  return 0;
}

// A VAX D_floating form: four 16-bit words from the most significant, each
// low byte first. Storage byte i of a logical 64-bit pattern.
static inline int vz_vax_bitpos(int i) { return 48 - 16 * (i / 2) + 8 * (i % 2); }
// The storage byte that position i of a w-byte form holds: with an odd w
// the last byte is the high-order byte of the next word.
static inline int vz_vax_slot(int32_t i, int32_t w) {
  return ((w & 1) && i == w - 1) ? i + 1 : i;
}
