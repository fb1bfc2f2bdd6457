// Byte look-ups in 512-bit vectors for the transcoder's table loops, for
// processors with the byte permutes and compresses (chosen at run time,
// vztx_vbmi).
#pragma once
#include <immintrin.h>
#include "vztx.h"

#define VZTX_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,avx512vbmi2")))

// Whether this processor (and its system) runs the vector loops; a build
// with VZTX_WORDS_ONLY (the tests of the other loops) never does.
static inline bool vztx_vbmi() {
#ifdef VZTX_WORDS_ONLY
  return false;
#else
  // Asked once: the answer cannot change while the process runs.
  static const bool ok = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
                         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
  return ok;
#endif
}

// A 256-byte table in four registers.
struct VZTX_TAB4 { __m512i q0, q1, q2, q3; };
VZTX_VBMI static inline VZTX_TAB4 vztx_tab4(const uint8_t *t) {
  return VZTX_TAB4{_mm512_loadu_si512(t), _mm512_loadu_si512(t + 64), _mm512_loadu_si512(t + 128),
                   _mm512_loadu_si512(t + 192)};
}
// t[x] of 64 bytes: two permutes over the table's halves (the low seven
// bits choose among 128 bytes), a blend on bit 7.
VZTX_VBMI static inline __m512i vztx_look(const VZTX_TAB4 &t, __m512i x) {
  __m512i lo = _mm512_permutex2var_epi8(t.q0, x, t.q1);
  __m512i hi = _mm512_permutex2var_epi8(t.q2, x, t.q3);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), lo, hi);
}
// The mask of the first n (0-64) bytes, made of two 32-bit halves: a 64-bit
// mask built in the 32-bit registers would go through memory.
VZTX_VBMI static inline __mmask64 vztx_first(int32_t n) {
  __mmask32 lo = n >= 32 ? ~0u : (1u << n) - 1, hi = n >= 64 ? ~0u : n > 32 ? (1u << (n - 32)) - 1 : 0;
  return _mm512_kunpackd((__mmask64)hi, (__mmask64)lo);
}
