// vztxerow: the row of an encoding number in a copy of the encoding table
// (the constant table when none is given); null outside 0 to 207.
#include "util.h"

extern "C" const WZTX_EINFO *vztxerow(const WZTX_EINFO *table, int32_t encoding) {
  if (encoding < 0 || encoding >= WZTX_NENC) return nullptr;
  return &(table ? table : wztx_einfo)[encoding];
}
