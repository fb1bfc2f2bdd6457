// wzcichr: decimal text of a signed 32-bit value, '-' when negative, no padding.
#include "vzconv.h"

extern "C" int32_t wzcichr(int32_t value, char *out) {
  if (value < 0) {
    out[0] = '-';
    return 1 + vz_utoa((uint64_t)(-(int64_t)value), out + 1);
  }
  return vz_utoa((uint64_t)value, out);
}
