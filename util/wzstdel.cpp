// wzstdel: remove from a string every byte that occurs in a set. A
// non-negative string length keeps the field's width (the freed tail is
// blank-filled); a negative one means zero-terminated string and result.
#include "util.h"

extern "C" int32_t wzstdel(char *s, int32_t slen, const char *set, int32_t setlen) {
  bool zterm = slen < 0;
  if (!s) return 0;
  if (zterm) slen = wzstlen(s);
  if (slen == 0) return 0;
  if (setlen < 0) setlen = set ? wzstlen(set) : 0;
  bool in[256] = {};
  if (set)
    for (int32_t i = 0; i < setlen; i++) in[(uint8_t)set[i]] = true;
  int32_t k = 0;
  for (int32_t i = 0; i < slen; i++)
    if (!in[(uint8_t)s[i]]) s[k++] = s[i];
  if (zterm)
    s[k] = 0;
  else if (k < slen)
    memset(s + k, ' ', (size_t)(slen - k));
  return k;
}
