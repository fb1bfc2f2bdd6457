// Shared routines of the value converters: the notation with MIN, MAX,
// hexadecimal ending in X, fractions with a multiplier and integers with a
// multiplier suffix.
#pragma once
#include "options.h"

namespace vyrconv {

inline bool isdig(char c) { return c >= '0' && c <= '9'; }
inline char up(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }
inline int hexval(char c) {
  if (isdig(c)) return c - '0';
  char u = up(c);
  return (u >= 'A' && u <= 'F') ? u - 'A' + 10 : -1;
}
// The multiplier's shift for a suffix letter, or -1.
inline int shift_of(char c) {
  switch (up(c)) {
    case 'K': return 10;
    case 'M': return 20;
    case 'G': return 30;
    case 'T': return 40;
  }
  return -1;
}
inline bool word3(const char *s, int32_t n, const char *w) {
  return n == 3 && up(s[0]) == w[0] && up(s[1]) == w[1] && up(s[2]) == w[2];
}
// The common start of a conversion: drops the blanks around the value and
// answers an empty value (WYEBOPVL) and the words MIN and MAX (WYWMINVL,
// WYWMAXVL, for the caller to take the record's limit). true when the value
// is to be read further.
inline bool trim_and_limits(const char *&text, int32_t &len, wrcode *rc) {
  *rc = 0;
  if (!text) { *rc = WYEBOPVL; return false; }
  while (len > 0 && text[len - 1] == ' ') len--;
  if (len < 1) { *rc = WYEBOPVL; return false; }
  while (len > 0 && *text == ' ') text++, len--;
  if (word3(text, len, "MIN")) { *rc = WYWMINVL; return false; }
  if (word3(text, len, "MAX")) { *rc = WYWMAXVL; return false; }
  return true;
}
// Reads a decimal fraction of n bytes (digits, one '.', an optional leading
// '-', blanks around) as a double; false when it is no number.
bool read_fraction(const char *s, int32_t n, double *out);
// Hexadecimal text ending in X: digits at most maxdigits, the value within
// the signed range of that many digits.
wrcode read_hex(const char *s, int32_t n, int32_t maxdigits, uint64_t *out);

}  // namespace vyrconv
