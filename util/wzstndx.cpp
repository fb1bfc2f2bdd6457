// wzstndx: index of the first occurrence of a substring wholly inside the
// field, or -1. A negative substring length with a pointer means the
// substring is zero-terminated.
#include "util.h"

extern "C" int32_t wzstndx(const char *p, int32_t len, const char *sub, int32_t sublen) {
  if (sublen < 0) {
    if (!sub) return 0;
    sublen = wzstlen(sub);
  }
  if (sublen == 0) return 0;
  if (!sub || !p || len < 1 || sublen > len) return -1;
  int32_t last = len - sublen;
  for (int32_t i = 0; i <= last; i++) {
    const void *f = memchr(p + i, (uint8_t)sub[0], (size_t)(last - i + 1));
    if (!f) return -1;
    i = (int32_t)((const char *)f - p);
    if (memcmp(p + i + 1, sub + 1, (size_t)(sublen - 1)) == 0) return i;
  }
  return -1;
}
