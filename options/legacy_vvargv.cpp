// legacy_vvargv: splits an option's value into words at blanks, skipping
// "(" and ")" where a word would begin. Answers the count and a new array of
// word pointers into a zero-terminated copy of the value (system pool), or 0
// and no array. At most VU_MAXWORDS words are taken; the rest of a longer
// value is dropped.
#include "vuint.h"

extern "C" int32_t legacy_vvargv(const char *option, char ***words) {
  *words = nullptr;
  char *v = nullptr;
  int32_t len = 0;
  if (wyrcget(option, (int32_t)strlen(option), 0, 0, WYR_GET_MEMORY, &v, &len, nullptr) != 0 || !v)
    return 0;
  char *s = len > 0 ? vu_dup(v, (uint32_t)len) : nullptr;
  wyrfree(nullptr, v);
  if (!s) return 0;
  char *list[VU_MAXWORDS];
  int32_t n = 0;
  for (int32_t i = 0; i < len && n < VU_MAXWORDS;) {
    if (s[i] == ' ' || s[i] == '(' || s[i] == ')') {
      s[i++] = 0;
      continue;
    }
    list[n++] = s + i;
    while (i < len && s[i] != ' ') i++;
    if (i < len) s[i++] = 0;
  }
  if (n == 0) {
    vu_free(s, (uint32_t)len + 1);
    return 0;
  }
  char **a = (char **)vu_alloc((uint32_t)n * sizeof(char *));
  if (!a) return 0;
  memcpy(a, list, (size_t)n * sizeof(char *));
  *words = a;
  return n;
}
