// wyrlocale: the locale number of a LOCALE value (a locale's English or
// short name, or one of the aliases), -1 when none.
#include "wyrnls.h"

extern "C" int32_t wyrlocale(const char *value, int32_t len) {
  int32_t n = getLocaleID(value, len);
  if (n >= 0) return n;
  for (const WYR_ALIAS &a : AliasToLocale)
    if (wyr_same2(value, len, a.alias, (int32_t)strlen(a.alias))) return getLocaleID(a.locale, (int32_t)strlen(a.locale));
  return -1;
}
