// wzifmch: answers 1 when the text is missing-value text and sets *result
// to its value, else 0; *result is the ordinary missing value first. An
// all-blank text and a period alone are the ordinary value; a single
// character (blanks after it) of the special-missing list, upper-cased, is
// its foo value; a period with '_' or a letter is that special value.
#include "vzinfmt.h"

namespace {
inline bool letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool blanks(const uint8_t *t, int32_t from, int32_t len) {
  for (int32_t i = from; i < len; i++)
    if (t[i] != ' ') return false;
  return true;
}
}  // namespace

int32_t wzifmch(const char *text, int32_t len, double *result) {
  vz_store_missing(result);
  if (len < 0) return 0;
  const uint8_t *t = (const uint8_t *)text;
  if (blanks(t, 0, len)) return 1;
  if (len == 1 && t[0] == '.') return 1;
  if (blanks(t, 1, len)) {
    uint8_t up = vz_uptable()[t[0]];
    if (!vzmsin(up)) return 0;
    vz_store(result, vz_foo_bits(up));
    return 1;
  }
  if (len >= 2 && t[0] == '.' && (t[1] == '_' || letter(t[1])) && blanks(t, 2, len)) {
    vz_store(result, vz_foo_bits(t[1]));
    return 1;
  }
  return 0;
}
