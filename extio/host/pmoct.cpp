// An octal permission value of at most four digits.
#include "hxlocal.h"

extern "C" wrcode pmoct(const char *text, int32_t len, word *value) {
  if (!text || len < 0 || len > 4) return WYEBOPVL;
  word v = 0;
  for (int32_t i = 0; i < len; i++) {
    if (text[i] < '0' || text[i] > '7') return WYEBOPVL;
    v = v * 8 + (word)(text[i] - '0');
  }
  if (value) *value = v;
  return 0;
}
