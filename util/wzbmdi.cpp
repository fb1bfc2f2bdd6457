// wzbmdi: copy n bytes one at a time, lowest address first (a forward
// propagating copy when the fields overlap, which callers use to replicate).
#include "util.h"

extern "C" void wzbmdi(const void *src, void *tgt, int32_t n) {
  const volatile uint8_t *s = (const volatile uint8_t *)src;
  volatile uint8_t *t = (volatile uint8_t *)tgt;
  for (int32_t i = 0; i < n; i++) t[i] = s[i];
}
