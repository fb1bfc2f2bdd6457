// getLocaleID: the number of the locale whose English name or short name
// equals the text in any case, -1 when none.
#include "wyrnls.h"

extern "C" int32_t getLocaleID(const char *name, int32_t len) {
  for (const QK_LOCALE &r : localelist)
    if (wyr_same2(name, len, r.english, r.englen) || wyr_same2(name, len, r.shortname, r.shortlen)) return r.number;
  return -1;
}
