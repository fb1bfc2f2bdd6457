// vztxlrec: the record of a locale number in a copy of the locale table
// (the constant table when none is given), searched from the first record
// as the session-locale setting does; -1 is the default record; null when
// no record has the number.
#include "util.h"

extern "C" const WZTX_LOC *vztxlrec(const WZTX_LOC *table, int32_t locale) {
  if (!table) table = wztx_loc2encode;
  for (int32_t i = 0; i < WZTX_NLOCREC; i++)
    if (table[i].locale == locale) return &table[i];
  return nullptr;
}
