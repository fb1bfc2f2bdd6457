// wzstcom: compare two blank-padded strings.
#include "vzstr.h"

extern "C" int32_t wzstcom(const char *p1, int32_t l1, const char *p2, int32_t l2) {
  return vz_padcomp((const uint8_t *)p1, l1, (const uint8_t *)p2, l2, ' ', nullptr);
}
