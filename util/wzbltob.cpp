// wzbltob: decimal text with a caller's digit set (byte 1 the minus sign,
// byte 2 the overflow fill, bytes 3 to 12 the digits). When it fits into
// *len bytes it is copied and *len becomes its length; else the whole field
// is filled with the fill character and WZENROOM returned.
#include "vzconv.h"

extern "C" wrcode wzbltob(int32_t value, char *out, int32_t *len, const char *digits) {
  char tmp[12];
  int32_t n = 0;
  uint32_t mag = value < 0 ? (uint32_t)0 - (uint32_t)value : (uint32_t)value;
  if (value < 0) tmp[n++] = digits[1];
  char d[10];
  int32_t k = 0;
  do {
    d[k++] = digits[3 + mag % 10];
    mag /= 10;
  } while (mag);
  while (k) tmp[n++] = d[--k];
  if (n > *len) {
    if (*len > 0) memset(out, digits[2], (size_t)*len);
    return WZENROOM;
  }
  memcpy(out, tmp, (size_t)n);
  *len = n;
  return 0;
}
