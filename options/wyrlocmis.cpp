// wyrlocmis: whether the session encoding and the session locale disagree
// so that the kernel's status journal must hear of it: the session encoding
// is not UTF-8 and was given, the locale's encoding differs from it, DBCS is
// off, a locale is known and is not English (its kernel name does not begin
// with "en"), and the two encodings are of different language or script
// groups. 1 when they disagree, else 0.
#include "wyrnls.h"

extern "C" int32_t wyrlocmis(int32_t session, int32_t given, int32_t locenc, int32_t dbcs, int32_t locale) {
  if (session == WZTX_UTF8 || !given || locenc == session || dbcs || locale < 0) return 0;
  const zn_char32 *name = nullptr;
  int32_t len = 0;
  if (znzlQELLCIDToZN(locale, &name, &len) != 0) return 0;  // no locale of that number
  if (len >= 2 && name[0] == 'e' && name[1] == 'n') return 0;
  return wyrceiMatch(session, locenc) ? 0 : 1;
}
