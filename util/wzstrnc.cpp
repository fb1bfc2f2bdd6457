// wzstrnc and vzttl: replace every old byte of a field by the new one.
#include "util.h"

extern "C" void vzttl(char *p, int32_t len, int32_t newb, int32_t oldb) {
  for (int32_t i = 0; i < len; i++)
    if ((uint8_t)p[i] == (uint8_t)oldb) p[i] = (char)newb;
}

extern "C" void wzstrnc(char *p, int32_t len, int32_t newb, int32_t oldb) {
  if (p) vzttl(p, len, newb, oldb);
}
