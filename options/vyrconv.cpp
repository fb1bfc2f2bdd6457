// Shared routines of the value converters.
#include "vyrconv.h"
#include <stdlib.h>

namespace vyrconv {

// Blanks are trimmed first, then only digits, one '.' and a leading '-' may remain, so exponents,
// hexadecimal and INF never reach strtod. At most 63 bytes fit beside the NUL in buf.
bool read_fraction(const char *s, int32_t n, double *out) {
  char buf[64];
  while (n > 0 && s[n - 1] == ' ') n--;
  while (n > 0 && *s == ' ') s++, n--;
  if (n < 1 || n >= (int32_t)sizeof buf) return false;
  int32_t dots = 0, digits = 0;
  for (int32_t i = 0; i < n; i++) {
    char c = s[i];
    if (c == '.') dots++;
    else if (isdig(c)) digits++;
    else if (!(c == '-' && i == 0)) return false;
  }
  if (dots > 1 || digits == 0) return false;
  memcpy(buf, s, (size_t)n);
  buf[n] = 0;
  char *e = nullptr;
  *out = strtod(buf, &e);
  // strtod takes the decimal point of the current locale; where that is not '.', it stops early at
  // the '.' and the value is refused.
  return e == buf + n;
}

wrcode read_hex(const char *s, int32_t n, int32_t maxdigits, uint64_t *out) {
  *out = 0;
  // n counts up to and including the final X.
  if (n < 2 || !isdig(s[0])) return WYEBOPVL;
  int32_t i = 0, last = n - 1;
  while (i < last && s[i] == '0') i++;
  int32_t from = i;
  while (i < last && s[i] != ' ' && up(s[i]) != 'X') i++;
  int32_t nd = i - from;
  // Leading zeros are already skipped. With maxdigits 8, 7FFFFFFFX passes and 80000000X is
  // refused.
  if (nd > maxdigits || (nd == maxdigits && s[from] > '7')) return WYEBOPVL;
  uint64_t v = 0;
  for (int32_t k = from; k < i; k++) {
    int h = hexval(s[k]);
    if (h < 0) return WYEBOPVL;
    v = v << 4 | (uint64_t)h;
  }
  while (i < last && s[i] == ' ') i++;
  if (i != last) return WYEBOPVL;
  *out = v;
  return 0;
}

}  // namespace vyrconv
