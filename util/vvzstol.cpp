// vvzstol: an optional sign and digits of a zero-terminated text, without
// an overflow check (the value wraps).
#include "util.h"

extern "C" int32_t vvzstol(const char *text) {
  if (!text) return 0;
  bool neg = false;
  if (*text == '-' || *text == '+') neg = *text++ == '-';
  uint32_t v = 0;
  while (*text >= '0' && *text <= '9') v = v * 10u + (uint32_t)(*text++ - '0');
  return (int32_t)(neg ? 0u - v : v);
}
