// wzcmchr: a signed 64-bit value right-aligned in w bytes, blank padded;
// all '*' and WZENROOM when it does not fit.
#include "vzconv.h"

extern "C" wrcode wzcmchr(int64_t value, char *out, int32_t w) {
  if (w < 1) return WZENROOM;
  return vz_rfield(value, out, w);
}
