// znzlQELLCIDToZN: the kernel's name of a locale number: the address of the
// record's short name in 32-bit characters and its length; QK_ENOLOCALE,
// with nothing written, when no record has that number.
#include "util.h"

extern "C" wrcode znzlQELLCIDToZN(int32_t locale, const zn_char32 **name, int32_t *len) {
  for (const QK_LOCALE &r : localelist)
    if (r.number == locale) {
      if (name) *name = r.name32;
      if (len) *len = r.name32len;
      return 0;
    }
  return QK_ENOLOCALE;
}
