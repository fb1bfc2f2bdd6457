// qkStrTLen: units of a 32-bit string before its zero unit; null has 0.
#include "util.h"

extern "C" int32_t qkStrTLen(const zn_char32 *s) {
  int32_t n = 0;
  if (s)
    while (s[n]) n++;
  return n;
}
