// vzatl: 1 when all n bytes equal c (also for n of 0 or less), else 0.
#include "util.h"

extern "C" int32_t vzatl(int32_t c, const void *pv, int32_t n) {
  const uint8_t *p = (const uint8_t *)pv;
  for (int32_t i = 0; i < n; i++)
    if (p[i] != (uint8_t)c) return 0;
  return 1;
}
