// wzrmchr: decimal text to a signed 64-bit value.
#include "vzconv.h"

extern "C" wrcode wzrmchr(const char *text, int32_t len, int32_t signok, int32_t *used,
                          int64_t *value) {
  int64_t v = 0;
  wrcode rc = vz_rchr<int64_t>(text, len, signok, used, &v, 922337203685477580LL, 7, 8);
  if (value) *value = v;
  return rc;
}
