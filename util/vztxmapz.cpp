// vztxmapz: n bytes through a page of a reverse code-page table, the bytes
// taken as the units U+0000-U+00FF: d[i] = page[s[i]], where a zero for a
// byte other than 0 means no code and gives the substitution byte; the
// answer is nonzero when one was given. The output may be the input itself
// or overlap it either way, as for vztxmap (back to front when it starts
// inside the input). Vector steps of 64 bytes where the processor has the
// byte permutes, else one byte a step.
#include "vztxsimd.h"

namespace {

// One block: the page's bytes, the substitution where it has none.
VZTX_VBMI inline __m512i block(const VZTX_TAB4 &t, __m512i x, __m512i sub, __mmask64 *bad) {
  __m512i c = vztx_look(t, x);
  __mmask64 b = _mm512_mask_testn_epi8_mask(_mm512_test_epi8_mask(x, x), c, c);
  *bad = _kor_mask64(*bad, b);
  return _mm512_mask_blend_epi8(b, c, sub);
}

VZTX_VBMI uint32_t mapz_vbmi(const uint8_t *page, uint8_t sub, const uint8_t *s, int32_t n, uint8_t *d, bool back) {
  VZTX_TAB4 t = vztx_tab4(page);
  __m512i sv = _mm512_set1_epi8((char)sub);
  __mmask64 bad = 0;
  int32_t full = n & ~63, rest = n & 63;
  __mmask64 km = vztx_first(rest);
  if (!back) {
    for (int32_t i = 0; i < full; i += 64)
      _mm512_storeu_si512(d + i, block(t, _mm512_loadu_si512(s + i), sv, &bad));
    if (rest) _mm512_mask_storeu_epi8(d + full, km, block(t, _mm512_maskz_loadu_epi8(km, s + full), sv, &bad));
  } else {
    for (int32_t i = n - 64; i >= 0; i -= 64)
      _mm512_storeu_si512(d + i, block(t, _mm512_loadu_si512(s + i), sv, &bad));
    if (rest) _mm512_mask_storeu_epi8(d, km, block(t, _mm512_maskz_loadu_epi8(km, s), sv, &bad));
  }
  return !_kortestz_mask64_u8(bad, bad);
}

}  // namespace

uint32_t vztxmapz(const uint8_t *page, uint8_t sub, const void *in, int32_t n, void *out) {
  const uint8_t *s = (const uint8_t *)in;
  uint8_t *d = (uint8_t *)out;
  if (n <= 0) return 0;
  bool back = d > s && d < s + n;
  if (n >= 16 && vztx_vbmi()) return mapz_vbmi(page, sub, s, n, d, back);
  uint32_t any = 0;
  for (int32_t j = 0; j < n; j++) {
    int32_t i = back ? n - 1 - j : j;
    uint8_t x = s[i], c = page[x];
    uint32_t b = c == 0 && x != 0;
    any |= b;
    d[i] = b ? sub : c;
  }
  return any;
}
