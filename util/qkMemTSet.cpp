// qkMemTSet: sets n 32-bit units of an area to a value.
#include "util.h"

extern "C" void qkMemTSet(zn_char32 *area, zn_char32 value, int32_t n) {
  for (int32_t i = 0; i < n; i++) area[i] = value;
}
