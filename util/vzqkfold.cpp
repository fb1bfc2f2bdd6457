// vzqkfold: the lower-case fold of a 32-bit character: a block index and a
// one-byte delta below U+10000, the exception list for a delta of -128;
// U+10000 and above keep their value.
#include "util.h"
#include "nls/qkfold.h"

extern "C" zn_char32 vzqkfold(zn_char32 c) {
  if (c >= 0x10000) return c;
  int16_t off = qk_fold_index[c >> 7];
  if (off < 0) return c;
  int8_t d = qk_fold_delta[off + (c & 127)];
  if (d != -128) return c + (zn_char32)(int32_t)d;
  for (int i = 0; qk_fold_exceptions[i][0]; i++)
    if (qk_fold_exceptions[i][0] == c) return qk_fold_exceptions[i][1];
  return c;
}
