// Internal helpers shared by the length-counted string routines.
#pragma once
#include <stdarg.h>
#include "util.h"

// The pieces of wzstcat and wzbcat placed into room bytes (vzcat.cpp).
int32_t vz_catv(uint8_t *tgt, int32_t room, int32_t sep, int32_t n, va_list ap);

// The blank-padded comparison with pad byte pad: 0, or +/- the 1-based
// position of the first difference. Bytes compare as unsigned values.
static inline int32_t vz_padcomp(const uint8_t *a, int32_t la, const uint8_t *b, int32_t lb,
                                 uint8_t pad, const uint8_t *fold) {
  if (!a) la = 0;
  if (!b) lb = 0;
  if (la < 0) la = 0;
  if (lb < 0) lb = 0;
  int32_t m = la < lb ? la : lb;
  if (fold) {
    for (int32_t i = 0; i < m; i++) {
      uint8_t x = fold[a[i]], y = fold[b[i]];
      if (x != y) return x > y ? i + 1 : -(i + 1);
    }
  } else if (m > 0 && memcmp(a, b, (size_t)m) != 0) {
    for (int32_t i = 0; i < m; i++)
      if (a[i] != b[i]) return a[i] > b[i] ? i + 1 : -(i + 1);
  }
  if (la == lb) return 0;
  if (la > lb) {
    for (int32_t i = m; i < la; i++) {
      uint8_t x = fold ? fold[a[i]] : a[i];
      if (x != pad) return x > pad ? i + 1 : -(i + 1);
    }
  } else {
    for (int32_t i = m; i < lb; i++) {
      uint8_t y = fold ? fold[b[i]] : b[i];
      if (y != pad) return y > pad ? -(i + 1) : i + 1;
    }
  }
  return 0;
}

// The module-4 string services of a multi-byte session, reached through the
// vector table (module 4, slot n).
typedef int32_t (*vz_sx5_fn)(word, word, word, word, word);
static inline word vz_sxslot(int slot) {
  word *vt = v_global_gcb_anchor ? gcb_ptr<word>(GCB_VECTORS) : nullptr;
  if (!vt || !vt[4]) return 0;
  return qp<word>(vt[4])[slot];
}
