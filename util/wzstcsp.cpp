// wzstcsp: index of the first byte of the field that occurs in the set, or -1.
#include "util.h"

extern "C" int32_t wzstcsp(const char *p, int32_t len, const char *set, int32_t setlen) {
  if (!p || !set || len < 1 || setlen < 1) return -1;
  bool in[256] = {};
  for (int32_t i = 0; i < setlen; i++) in[(uint8_t)set[i]] = true;
  for (int32_t i = 0; i < len; i++)
    if (in[(uint8_t)p[i]]) return i;
  return -1;
}
