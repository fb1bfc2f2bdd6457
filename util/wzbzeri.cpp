// wzbzeri: set n bytes to zero.
#include "util.h"

extern "C" void wzbzeri(void *p, int32_t n) {
  if (p && n > 0) memset(p, 0, (size_t)n);
}
