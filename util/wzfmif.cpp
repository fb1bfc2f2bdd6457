// wzfmif: the exact decimal digits of the integer part of |x|, most
// significant first; the count written (0 below 1, and for missing values and
// infinities). An integer part of 2^32 or more is held in 26-bit limbs and
// divided exactly by 10^9 until nothing is left, so every digit of a large
// double is exact.
#include "vzfmt.h"

namespace {
constexpr int LIMB = 26;
constexpr uint32_t LIMBMASK = (1u << LIMB) - 1;
constexpr int MAXLIMBS = 1024 / LIMB + 2;

int32_t put_u32(uint32_t v, char *out) {
  char t[10];
  int n = 0;
  while (v) {
    t[n++] = (char)('0' + v % 10);
    v /= 10;
  }
  for (int i = 0; i < n; ++i) out[i] = t[n - 1 - i];
  return n;
}
}  // namespace

extern "C" int32_t wzfmif(double x, char *out) {
  if (vz_kind(x) != VZ_NUMBER) return 0;
  uint64_t b = vz_bits(x);
  int e = (int)((b >> 52) & 0x7FF) - 1075;  // value = m * 2^e
  uint64_t m = b & 0xFFFFFFFFFFFFFull;
  if (((b >> 52) & 0x7FF) == 0) return 0;  // subnormal: below 1
  m |= 1ull << 52;
  if (e <= -53) return 0;
  if (e < 0) m >>= -e, e = 0;
  if (e == 0 && m < (1ull << 32)) return put_u32((uint32_t)m, out);
  // Limbs of m * 2^e, least significant first.
  uint32_t limb[MAXLIMBS] = {};
  int nl = 0;
  int shift = e % LIMB;
  int base = e / LIMB;
  // m << shift has up to 78 bits: lo keeps the low 64, hi the bits above.
  uint64_t lo = m << shift;
  uint64_t hi = shift ? m >> (64 - shift) : 0;
  for (int i = 0; i < base; ++i) limb[nl++] = 0;
  for (int i = 0; i < 4; ++i) {
    limb[nl++] = (uint32_t)(lo & LIMBMASK);
    lo = (lo >> LIMB) | (hi << (64 - LIMB));
    hi >>= LIMB;
  }
  while (nl > 0 && limb[nl - 1] == 0) --nl;
  // Groups of nine digits, least significant first.
  uint32_t group[MAXLIMBS * 26 / 29 + 4];
  int ng = 0;
  while (nl > 0) {
    uint64_t rem = 0;
    for (int i = nl - 1; i >= 0; --i) {
      uint64_t cur = rem << LIMB | limb[i];
      limb[i] = (uint32_t)(cur / 1000000000u);
      rem = cur % 1000000000u;
    }
    group[ng++] = (uint32_t)rem;
    while (nl > 0 && limb[nl - 1] == 0) --nl;
  }
  int32_t n = put_u32(group[ng - 1], out);
  for (int g = ng - 2; g >= 0; --g) {
    uint32_t v = group[g];
    for (int i = 8; i >= 0; --i) {
      out[n + i] = (char)('0' + v % 10);
      v /= 10;
    }
    n += 9;
  }
  return n;
}
