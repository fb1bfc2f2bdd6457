// znzseqn: 1 when two 32-bit strings have the same length and equal units
// after the lower-case fold of both, else 0.
#include "util.h"

extern "C" int32_t znzseqn(const zn_char32 *a, int32_t alen, const zn_char32 *b, int32_t blen) {
  if (alen != blen) return 0;
  for (int32_t i = 0; i < alen; i++)
    if (a[i] != b[i] && vzqkfold(a[i]) != vzqkfold(b[i])) return 0;
  return 1;
}
