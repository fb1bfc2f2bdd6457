// wzstpos, wzbpos and vzsetl: index of the first byte equal to c, or -1.
#include "util.h"

extern "C" int32_t vzsetl(const char *p, int32_t len, int32_t c) {
  if (len < 1) return -1;
  const void *f = memchr(p, (uint8_t)c, (size_t)len);
  return f ? (int32_t)((const char *)f - p) : -1;
}

extern "C" int32_t wzstpos(const char *p, int32_t len, int32_t c) {
  return p ? vzsetl(p, len, c) : -1;
}

extern "C" int32_t wzbpos(const void *p, int32_t len, int32_t c) {
  return p ? vzsetl((const char *)p, len, c) : -1;
}
