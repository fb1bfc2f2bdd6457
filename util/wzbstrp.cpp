// wzbstrp: the length of a field without its trailing run of byte b.
#include "util.h"

extern "C" int32_t wzbstrp(const void *pv, int32_t len, int32_t b) {
  const uint8_t *p = (const uint8_t *)pv;
  while (len > 0 && p[len - 1] == (uint8_t)b) len--;
  return len > 0 ? len : 0;
}
