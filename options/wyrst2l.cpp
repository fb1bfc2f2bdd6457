// wyrst2l: option text to a signed 32-bit number.
//
// Besides decimal numbers the text may be MIN or MAX (the caller takes the
// record's limit), hexadecimal ending in X, or a number with a multiplier
// suffix K, M, G or T. A multiplied number must lie within the signed
// 32-bit range, so that a size cannot wrap around.
#include "vyrconv.h"
#include "util.h"
#include <math.h>

using namespace vyrconv;

extern "C" wrcode wyrst2l(const char *text, int32_t len, int32_t *value) {
  *value = 0;
  wrcode rc;
  if (!trim_and_limits(text, len, &rc)) return rc;
  char lastc = text[len - 1];
  if (lastc == 'X' || lastc == 'x') {
    uint64_t v;
    if (read_hex(text, len, 8, &v)) return WYEBOPVL;
    *value = (int32_t)v;
    return 0;
  }
  if (memchr(text, '.', (size_t)len)) {
    int sh = shift_of(lastc);
    if (sh < 0) return WYEBOPVL;
    for (int32_t i = 0; i < len - 2; i++)
      if (!isdig(text[i]) && text[i] != '.') return WYEBOPVL;
    double x;
    if (!read_fraction(text, len - 1, &x)) return WYEBOPVL;
    double r = floor(ldexp(x, sh) + 0.5);
    if (r > 2147483647.0 || r < -2147483647.0) return WYEBOPVL;
    *value = (int32_t)r;
    return 0;
  }
  int32_t used = 0, n = 0;
  if (wzrlchr(text, len, 1, &used, &n)) return WYEBOPVL;
  if (used == len) {
    *value = n;
    return 0;
  }
  int32_t i = used;
  while (i < len - 1 && text[i] == ' ') i++;
  if (i != len - 1) return WYEBOPVL;
  int sh = shift_of(text[i]);
  if (sh < 0) return WYEBOPVL;
  // T: a number below 1 is 0, any other is too large. K, M and G: the
  // product must lie within the signed 32-bit range, its least value
  // (-2G, -2048M, -2097152K) included.
  if (sh >= 31) {
    if (n >= 1) return WYEBOPVL;
    return 0;
  }
  if (n > (INT32_MAX >> sh) || n < (INT32_MIN >> sh)) return WYEBOPVL;
  *value = (int32_t)((int64_t)n * ((int64_t)1 << sh));
  return 0;
}
