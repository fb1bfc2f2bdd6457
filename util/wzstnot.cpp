// wzstnot and vzsntl: index of the first byte not equal to c, or -1.
#include "util.h"

extern "C" int32_t vzsntl(const char *p, int32_t len, int32_t c) {
  for (int32_t i = 0; i < len; i++)
    if ((uint8_t)p[i] != (uint8_t)c) return i;
  return -1;
}

extern "C" int32_t wzstnot(const char *p, int32_t len, int32_t c) {
  return p ? vzsntl(p, len, c) : -1;
}
