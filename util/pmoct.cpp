// pmoct: an octal number of one to four digits.
#include "util.h"

extern "C" wrcode pmoct(const char *text, int32_t len, int32_t *value) {
  if (value) *value = 0;
  if (!text || len < 1 || len > 4) return W_EBDFLG;
  int32_t v = 0;
  for (int32_t i = 0; i < len; i++) {
    if (text[i] < '0' || text[i] > '7') return W_EBDFLG;
    v = v * 8 + (text[i] - '0');
  }
  if (value) *value = v;
  return 0;
}
