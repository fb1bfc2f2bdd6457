// wzstrip: the length of a field without its trailing blanks.
#include "util.h"

extern "C" int32_t wzstrip(const char *p, int32_t len) {
  while (len > 0 && p[len - 1] == ' ') len--;
  return len > 0 ? len : 0;
}
