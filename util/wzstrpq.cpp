// wzstrpq: remove the enclosing quotes of a quoted string in place; each
// doubled quote inside becomes one. The result is zero-terminated.
#include "util.h"

extern "C" int32_t wzstrpq(char *p, int32_t n) {
  if (n < 2) {
    if (n == 1) p[0] = 0;
    return 0;
  }
  char q = p[0];
  p[n - 1] = 0;
  int32_t k = 0;
  for (int32_t i = 1; i < n - 1; i++) {
    p[k++] = p[i];
    if (p[i] == q && i + 1 < n - 1 && p[i + 1] == q) i++;
  }
  p[k] = 0;
  return k;
}
