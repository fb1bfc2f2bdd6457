// wzuusti: a UUID from its 36-character text. The digit groups at 0-7, 9-12,
// 14-17, 19-20, 21-22 and 24-35 are read as hexadecimal numbers and the node
// digits as bytes in order; the separators are not checked, and a character
// that is no hexadecimal digit counts as 0.
#include "util.h"

namespace {
uint32_t hexval(const char *p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    char c = p[i];
    uint32_t d = c >= '0' && c <= '9' ? (uint32_t)(c - '0')
                 : c >= 'A' && c <= 'F' ? (uint32_t)(c - 'A' + 10)
                 : c >= 'a' && c <= 'f' ? (uint32_t)(c - 'a' + 10)
                 : 0u;
    v = v << 4 | d;
  }
  return v;
}
}  // namespace

extern "C" wrcode wzuusti(const char *text, WZUUID *uuid) {
  uuid->time_low = hexval(text, 8);
  uuid->time_mid = (uint16_t)hexval(text + 9, 4);
  uuid->time_hi_version = (uint16_t)hexval(text + 14, 4);
  uuid->clock_hi_variant = (uint8_t)hexval(text + 19, 2);
  uuid->clock_low = (uint8_t)hexval(text + 21, 2);
  for (int k = 0; k < 6; ++k) uuid->node[k] = (uint8_t)hexval(text + 24 + 2 * k, 2);
  return W_RCOK;
}
