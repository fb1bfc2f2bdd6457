// wzbcomp: compare two byte fields padded with the given byte.
#include "vzstr.h"

extern "C" int32_t wzbcomp(const void *p1, int32_t l1, const void *p2, int32_t l2, int32_t pad) {
  return vz_padcomp((const uint8_t *)p1, l1, (const uint8_t *)p2, l2, (uint8_t)pad, nullptr);
}
