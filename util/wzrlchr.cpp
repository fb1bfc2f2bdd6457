// wzrlchr: decimal text to a signed 32-bit value.
#include "vzconv.h"

extern "C" wrcode wzrlchr(const char *text, int32_t len, int32_t signok, int32_t *used,
                          int32_t *value) {
  int32_t v = 0;
  wrcode rc = vz_rchr<int32_t>(text, len, signok, used, &v, 214748364, 7, 8);
  if (value) *value = v;
  return rc;
}
