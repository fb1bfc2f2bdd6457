// vzhex: the dump routines' hexadecimal form of a byte string.
#include "util.h"

extern "C" void vzhex(const void *bytes, int32_t n, char *out) {
  static const char digits[] = "0123456789ABCDEF";
  const uint8_t *b = (const uint8_t *)bytes;
  for (int32_t i = 0; i < n; i++) {
    out[2 * i] = digits[b[i] >> 4];
    out[2 * i + 1] = digits[b[i] & 15];
  }
}
