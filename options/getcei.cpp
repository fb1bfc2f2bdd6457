// getcei: the encoding of a DBCS language and type: the EBCDIC kana
// variants of the types with flag 0x40, else the type's slot.
#include "wyrnls.h"

extern "C" int32_t getcei(int32_t variant, int32_t lang, int32_t type) {
  if (type < 0 || type >= WYR_NDBTYPE || lang < 1 || lang > 4) return 0;
  if (variant && (db_type[type].flags & 0x40)) {
    if (lang == 1) return type == 3 ? 166 : type == 4 ? 154 : type == 2 ? 165 : 130;
    if (lang == 2) return 139;
  }
  return db_type[type].enc[lang - 1];
}
