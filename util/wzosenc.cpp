// wzosenc: the host's default encoding is ISO 8859-1 (encoding 29).
#include "util.h"

extern "C" wrcode wzosenc(int32_t *encoding) {
  if (encoding) *encoding = 29;
  return 0;
}
