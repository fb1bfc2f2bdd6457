// wzfmff: exactly w digits of the fractional part of |x|, truncated and
// computed exactly from the binary significand: the fraction is a binary
// fixed-point number (one word when it has at most 60 bits, else 26-bit
// limbs), multiplied by 10 once a digit. *sig is
// the count of digits up to the last non-zero one. An integer (every value of
// 2^52 or more), a value below 2^(-4w) or below 2^-128, a missing value and
// an infinity give w '0' characters and 0.
#include "vzfmt.h"

namespace {
constexpr int LIMB = 26;
constexpr uint32_t LIMBMASK = (1u << LIMB) - 1;
// The fraction bits go at most down to 2^-(128 + 52).
constexpr int MAXLIMBS = (128 + 53) / LIMB + 2;
}  // namespace

extern "C" wrcode wzfmff(double x, int32_t w, int32_t *sig, char *out) {
  int32_t count = 0;
  if (w <= 0) {
    if (sig) *sig = 0;
    return W_RCOK;
  }
  memset(out, '0', (size_t)w);
  uint64_t b = vz_bits(x);
  int be = (int)((b >> 52) & 0x7FF);
  if (vz_kind(x) != VZ_NUMBER || be == 0) {  // subnormals are below 2^-128
    if (sig) *sig = 0;
    return W_RCOK;
  }
  int e = be - 1075;                                // |x| = m * 2^e
  uint64_t m = (b & 0xFFFFFFFFFFFFFull) | (1ull << 52);
  int unb = be - 1023;                              // |x| in [2^unb, 2^(unb+1))
  if (e >= 0 || unb < -128 || (int64_t)unb < -4 * (int64_t)w) {
    if (sig) *sig = 0;
    return W_RCOK;
  }
  // The fraction: the low -e bits of m, scaled by 2^e.
  int k = -e;                                       // fraction bits, 1 to 180
  uint64_t f = k >= 64 ? m : m & ((1ull << k) - 1);
  if (k <= 60) {
    // The fraction and ten times it fit in 64 bits: one word is enough.
    const uint64_t mask = (1ull << k) - 1;
    for (int32_t d = 0; d < w && f; ++d) {
      f *= 10;
      uint32_t digit = (uint32_t)(f >> k);
      f &= mask;
      out[d] = (char)('0' + digit);
      if (digit) count = d + 1;
    }
    if (sig) *sig = count;
    return W_RCOK;
  }
  int nl = (k + LIMB - 1) / LIMB;
  int pad = nl * LIMB - k;                          // f << pad fills nl limbs exactly
  uint32_t limb[MAXLIMBS] = {};
  // Place f << pad into limbs, least significant first; f has at most 53 bits.
  int bit = pad;
  for (int i = 0; i < 53; ++i)
    if ((f >> i) & 1) limb[(bit + i) / LIMB] |= 1u << ((bit + i) % LIMB);
  int low = 0;  // limbs below low are zero
  for (int32_t d = 0; d < w; ++d) {
    while (low < nl && limb[low] == 0) ++low;
    if (low == nl) break;
    uint32_t carry = 0;
    for (int i = low; i < nl; ++i) {
      uint32_t v = limb[i] * 10u + carry;
      limb[i] = v & LIMBMASK;
      carry = v >> LIMB;
    }
    out[d] = (char)('0' + carry);
    if (carry) count = d + 1;
  }
  if (sig) *sig = count;
  return W_RCOK;
}
