// vztxmap: n bytes through a 256-byte table, d[i] = t[s[i]]; with a second
// table f, the answer is the OR of f[s[i]] over the input (0 without one),
// taken from each byte before its output is written. The output may be the
// input itself or overlap it either way: when it starts inside the input
// the bytes go back to front, so that every input byte is read before an
// output byte lands on it.
//
// Where the processor has the byte permutes of 512-bit vectors, 64 bytes a
// step: two permutes over the table's halves (the low seven bits choose
// among 128 bytes) and a blend on bit 7; the last bytes under a mask, so no
// byte outside the input or the output is touched. Elsewhere eight bytes a
// step: two words read, eight look-ups, two words written.
#include "vztxsimd.h"

namespace {

template <bool Flag>
VZTX_VBMI uint32_t map_vbmi(const uint8_t *t, const uint8_t *f, const uint8_t *s, int32_t n, uint8_t *d, bool back) {
  VZTX_TAB4 tt = vztx_tab4(t), ff;
  __m512i acc = _mm512_setzero_si512();
  if (Flag) ff = vztx_tab4(f);
  int32_t full = n & ~63, rest = n & 63;
  __mmask64 km = vztx_first(rest);
  if (!back) {
    for (int32_t i = 0; i < full; i += 64) {
      __m512i x = _mm512_loadu_si512(s + i);
      if (Flag) acc = _mm512_or_si512(acc, vztx_look(ff, x));
      _mm512_storeu_si512(d + i, vztx_look(tt, x));
    }
    if (rest) {
      __m512i x = _mm512_maskz_loadu_epi8(km, s + full);
      if (Flag) acc = _mm512_or_si512(acc, _mm512_maskz_mov_epi8(km, vztx_look(ff, x)));
      _mm512_mask_storeu_epi8(d + full, km, vztx_look(tt, x));
    }
  } else {
    // Back to front: the last whole blocks first, the first bytes last.
    for (int32_t i = n - 64; i >= 0; i -= 64) {
      __m512i x = _mm512_loadu_si512(s + i);
      if (Flag) acc = _mm512_or_si512(acc, vztx_look(ff, x));
      _mm512_storeu_si512(d + i, vztx_look(tt, x));
    }
    if (rest) {
      __m512i x = _mm512_maskz_loadu_epi8(km, s);
      if (Flag) acc = _mm512_or_si512(acc, _mm512_maskz_mov_epi8(km, vztx_look(ff, x)));
      _mm512_mask_storeu_epi8(d, km, vztx_look(tt, x));
    }
  }
  if (!Flag) return 0;
  return _mm512_test_epi8_mask(acc, acc) != 0;
}

inline uint32_t word_of(const uint8_t *t, uint32_t x) {
  return t[x & 0xFF] | (uint32_t)t[(x >> 8) & 0xFF] << 8 | (uint32_t)t[(x >> 16) & 0xFF] << 16 |
         (uint32_t)t[x >> 24] << 24;
}

uint32_t map_words(const uint8_t *t, const uint8_t *f, const uint8_t *s, int32_t n, uint8_t *d, bool back) {
  uint32_t any = 0;
  if (back) {
    for (int32_t i = n; i-- > 0;) {
      uint8_t c = s[i];
      if (f) any |= f[c];
      d[i] = t[c];
    }
    return any;
  }
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint32_t x, y;
    memcpy(&x, s + i, 4);
    memcpy(&y, s + i + 4, 4);
    if (f) any |= word_of(f, x) | word_of(f, y);
    uint32_t p = word_of(t, x), q = word_of(t, y);
    memcpy(d + i, &p, 4);
    memcpy(d + i + 4, &q, 4);
  }
  for (; i < n; i++) {
    uint8_t c = s[i];
    if (f) any |= f[c];
    d[i] = t[c];
  }
  return any;
}

}  // namespace

uint32_t vztxmap(const uint8_t *t, const uint8_t *f, const void *in, int32_t n, void *out) {
  const uint8_t *s = (const uint8_t *)in;
  uint8_t *d = (uint8_t *)out;
  if (n <= 0) return 0;
  bool back = d > s && d < s + n;
  if (n >= 16 && vztx_vbmi())
    return f ? map_vbmi<true>(t, f, s, n, d, back) : map_vbmi<false>(t, f, s, n, d, back);
  return map_words(t, f, s, n, d, back);
}
