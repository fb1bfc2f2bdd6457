// vvzstrv and vzbytrv: reverse n bytes in place (a byte-order swap).
#include "util.h"

extern "C" void vvzstrv(void *pv, int32_t n) {
  uint8_t *p = (uint8_t *)pv;
  for (int32_t i = 0, j = n - 1; i < j; i++, j--) {
    uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

extern "C" int32_t vzbytrv(void *p, int32_t n) {
  vvzstrv(p, n);
  return 0;
}
