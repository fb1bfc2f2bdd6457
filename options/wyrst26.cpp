// wyrst26: option text to a signed 64-bit number, in the notation of
// wyrst2l with 64-bit limits. A multiplied number must lie within the
// signed 64-bit range.
#include "vyrconv.h"
#include "util.h"
#include <math.h>

using namespace vyrconv;

extern "C" wrcode wyrst26(const char *text, int32_t len, int64_t *value) {
  *value = 0;
  wrcode rc;
  if (!trim_and_limits(text, len, &rc)) return rc;
  char lastc = text[len - 1];
  if (lastc == 'X' || lastc == 'x') {
    uint64_t v;
    if (read_hex(text, len, 16, &v)) return WYEBOPVL;
    *value = (int64_t)v;
    return 0;
  }
  if (memchr(text, '.', (size_t)len)) {
    int sh = shift_of(lastc);
    if (sh < 0) return WYEBOPVL;
    // An optional '-' first, digits and the '.', then one run of blanks
    // before the suffix.
    int32_t n = len - 1;
    while (n > 0 && text[n - 1] == ' ') n--;
    for (int32_t i = 0; i < n; i++)
      if (!isdig(text[i]) && text[i] != '.' && !(i == 0 && text[i] == '-'))
        return WYEBOPVL;
    double x;
    if (!read_fraction(text, n, &x)) return WYEBOPVL;
    double q = (double)(INT64_MAX >> sh);
    if (x > q || x < -q) return WYEBOPVL;
    double r = floor(ldexp(x, sh) + 0.5);
    if (r >= 9223372036854775807.0 || r <= -9223372036854775807.0) return WYEBOPVL;
    *value = (int64_t)r;
    return 0;
  }
  int32_t used = 0;
  int64_t n = 0;
  if (wzrmchr(text, len, 1, &used, &n)) return WYEBOPVL;
  if (used == len) {
    *value = n;
    return 0;
  }
  int32_t i = used;
  while (i < len - 1 && text[i] == ' ') i++;
  if (i != len - 1) return WYEBOPVL;
  int sh = shift_of(text[i]);
  if (sh < 0) return WYEBOPVL;
  // The product must lie within the signed 64-bit range, its least value
  // included.
  if (n > (INT64_MAX >> sh) || n < (INT64_MIN >> sh)) return WYEBOPVL;
  *value = (int64_t)((uint64_t)n << sh);
  return 0;
}
