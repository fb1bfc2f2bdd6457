// Internals of the member-header services.
#pragma once
#include "datalib.h"
#include "util.h"

// The engine row of a library, or null when it has none.
static inline const HC_ROW *vc_row(VC_PDI *pdi) { return pdi ? pdi->row : nullptr; }
// Where the creation datetime stands in a header of the representation:
// offset 164 rounded up to the alignment of an 8-byte float in it; the bytes
// kept are at most 8.
static inline int vc_created_at(const uint8_t *rep, int32_t *size) {
  int32_t s = 8, al = 4;
  wzxinqt(rep, 0x5000000u, &s, &al);
  if (al < 1) al = 1;
  if (s < 0 || s > 8) s = 8;
  int off = (164 + al - 1) / al * al;
  if (off + s > VC_UHB_LEN) off = 164;
  *size = s;
  return off;
}
