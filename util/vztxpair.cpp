// vztxpair: n bytes of a single-byte encoding into another through 16-bit
// units: fwd the source's 256 units, rev the target's reverse table (pages
// by the unit's high byte, a zero for a unit other than U+0000 or a missing
// page meaning no code, which gives sub). The answer is nonzero when a
// byte was substituted; bad, when given, receives 1 for each substituted
// byte (the output must then not overlap the input). The output may be
// the input or overlap it either way, as for vztxmap.
//
// Where the processor has the byte permutes: the units' high and low bytes
// as two 256-byte tables, then 64 bytes a step, each page of the target
// that the step's units fall in looked up once for all the bytes in it
// (a code page's units mostly share a few pages). Else one byte a step.
#include "vztxsimd.h"

namespace {

alignas(64) const uint8_t kEven[64] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                                       32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62,
                                       64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86, 88, 90, 92, 94,
                                       96, 98, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126};

// The bytes of one block: its units' high and low bytes, then the target's
// page of each high byte present; the substitution where there is no code.
VZTX_VBMI inline __m512i block(const VZTX_TAB4 &fh, const VZTX_TAB4 &fl, const uint8_t *const *rev, __m512i x,
                               __mmask64 km, __m512i sub, __mmask64 *bad) {
  __m512i hi = vztx_look(fh, x), lo = vztx_look(fl, x);
  __m512i c = _mm512_setzero_si512();
  // The masks stay in mask registers (a 64-bit mask in two 32-bit halves
  // would go through memory at every turn).
  for (__mmask64 todo = km; !_kortestz_mask64_u8(todo, todo);) {
    // The high byte of the first unit not yet done, brought to byte 0.
    __m512i first = _mm512_maskz_compress_epi8(todo, hi);
    uint8_t h = (uint8_t)_mm_cvtsi128_si32(_mm512_castsi512_si128(first));
    __mmask64 m = _mm512_mask_cmpeq_epi8_mask(todo, hi, _mm512_broadcastb_epi8(_mm512_castsi512_si128(first)));
    const uint8_t *page = rev[h];
    if (page) c = _mm512_mask_mov_epi8(c, m, vztx_look(vztx_tab4(page), lo));
    todo = _kandn_mask64(m, todo);
  }
  __m512i u = _mm512_or_si512(hi, lo);
  __mmask64 b = _mm512_mask_testn_epi8_mask(_mm512_mask_test_epi8_mask(km, u, u), c, c);
  *bad = _kor_mask64(*bad, b);
  return _mm512_mask_blend_epi8(b, c, sub);
}

VZTX_VBMI uint32_t pair_vbmi(const uint16_t *fwd, const uint8_t *const *rev, uint8_t sub, const uint8_t *s,
                             int32_t n, uint8_t *d, uint8_t *badout, bool back) {
  // 64 units in two registers give their 64 low bytes (the even bytes) and
  // their 64 high bytes (the odd ones) by one permute each.
  __m512i ev = _mm512_load_si512(kEven), od = _mm512_add_epi8(ev, _mm512_set1_epi8(1));
  __m512i q[8];
  for (int32_t k = 0; k < 4; k++) {
    __m512i u0 = _mm512_loadu_si512(fwd + 64 * k), u1 = _mm512_loadu_si512(fwd + 64 * k + 32);
    q[k] = _mm512_permutex2var_epi8(u0, od, u1);
    q[4 + k] = _mm512_permutex2var_epi8(u0, ev, u1);
  }
  VZTX_TAB4 fh{q[0], q[1], q[2], q[3]}, fl{q[4], q[5], q[6], q[7]};
  __m512i sv = _mm512_set1_epi8((char)sub), one = _mm512_set1_epi8(1);
  __mmask64 any = 0;
  int32_t full = n & ~63, rest = n & 63;
  __mmask64 km = vztx_first(rest), all = vztx_first(64);
  if (!back) {
    for (int32_t i = 0; i < full; i += 64) {
      __mmask64 b = 0;
      _mm512_storeu_si512(d + i, block(fh, fl, rev, _mm512_loadu_si512(s + i), all, sv, &b));
      if (badout) _mm512_storeu_si512(badout + i, _mm512_maskz_mov_epi8(b, one));
      any = _kor_mask64(any, b);
    }
    if (rest) {
      __mmask64 b = 0;
      __m512i r = block(fh, fl, rev, _mm512_maskz_loadu_epi8(km, s + full), km, sv, &b);
      _mm512_mask_storeu_epi8(d + full, km, r);
      if (badout) _mm512_mask_storeu_epi8(badout + full, km, _mm512_maskz_mov_epi8(b, one));
      any = _kor_mask64(any, b);
    }
  } else {
    for (int32_t i = n - 64; i >= 0; i -= 64)
      _mm512_storeu_si512(d + i, block(fh, fl, rev, _mm512_loadu_si512(s + i), all, sv, &any));
    if (rest) _mm512_mask_storeu_epi8(d, km, block(fh, fl, rev, _mm512_maskz_loadu_epi8(km, s), km, sv, &any));
  }
  return !_kortestz_mask64_u8(any, any);
}

}  // namespace

uint32_t vztxpair(const uint16_t *fwd, const uint8_t *const *rev, uint8_t sub, const void *in, int32_t n,
                  void *out, uint8_t *bad) {
  const uint8_t *s = (const uint8_t *)in;
  uint8_t *d = (uint8_t *)out;
  if (n <= 0) return 0;
  bool back = d > s && d < s + n;
  if (n >= 16 && vztx_vbmi()) return pair_vbmi(fwd, rev, sub, s, n, d, bad, back);
  uint32_t any = 0;
  for (int32_t j = 0; j < n; j++) {
    int32_t i = back ? n - 1 - j : j;
    uint32_t v = fwd[s[i]];
    const uint8_t *page = rev[v >> 8];
    uint32_t c = page ? page[v & 0xFF] : 0;
    uint32_t x = c == 0 && v != 0;
    any |= x;
    if (bad) bad[i] = (uint8_t)x;
    d[i] = x ? sub : (uint8_t)c;
  }
  return any;
}
