// vztxunlo: n 16-bit units (host order) into bytes of ASCII or lat1: the
// low byte of a unit below U+0100, sub for any other; the answer is
// nonzero when one was replaced. The output does not overlap the units.
// Vector steps of 32 units where the processor allows.
#include "vztxsimd.h"

namespace {

VZTX_VBMI uint32_t unlo_vec(const uint16_t *u, int32_t n, uint8_t sub, uint8_t *d) {
  __m256i sv = _mm256_set1_epi8((char)sub);
  __m512i hi = _mm512_set1_epi16((short)0xFF00);
  __mmask32 bad = 0;
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    __m512i x = _mm512_loadu_si512(u + i);
    __mmask32 b = _mm512_test_epi16_mask(x, hi);
    bad |= b;
    _mm256_storeu_si256((__m256i *)(d + i), _mm512_mask_cvtepi16_epi8(sv, (__mmask32)~b, x));
  }
  if (i < n) {
    __mmask32 km = (__mmask32)((1u << (n - i)) - 1);
    __m512i x = _mm512_maskz_loadu_epi16(km, u + i);
    __mmask32 b = _mm512_mask_test_epi16_mask(km, x, hi);
    bad |= b;
    _mm256_mask_storeu_epi8(d + i, km, _mm512_mask_cvtepi16_epi8(sv, (__mmask32)~b, x));
  }
  return bad != 0;
}

}  // namespace

uint32_t vztxunlo(const uint16_t *u, int32_t n, uint8_t sub, uint8_t *d) {
  if (n <= 0) return 0;
  if (n >= 16 && vztx_vbmi()) return unlo_vec(u, n, sub, d);
  uint32_t high = 0;
  for (int32_t i = 0; i < n; i++) {
    uint16_t v = u[i];
    high |= (uint32_t)(v >> 8);
    d[i] = v < 0x100 ? (uint8_t)v : sub;
  }
  return high != 0;
}
