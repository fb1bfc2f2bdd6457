// The file-type extension table and its two lookups. Rows: file type (8
// characters), extension, extension length, flags (VXE_LOWER: the whole
// file name is lower-cased). Message files ("MESSAGE ") are NAME.msg in
// lower case; data files ("DATA    ") NAME.dat. A row with a null
// extension ends the table.
//
// vx_ftype_to_ext compares the 8-byte type case-blind: 0 with the
// extension, its length and the flags; 22 when the extension does not fit
// the room; -1 when no row matches; an empty type answers 0 with length 0.
// vx_ext_to_ftype compares the extension exactly: the row's type; without
// a row an extension of at most 8 bytes is itself the type, blank padded
// (0x2001), a longer one -1.
#include "vxint.h"

extern "C" {
const VX_EXTROW vx_exttab[] = {
    {{'D', 'A', 'T', 'A', ' ', ' ', ' ', ' '}, "dat", 3, VXE_LOWER},
    {{'M', 'E', 'S', 'S', 'A', 'G', 'E', ' '}, "msg", 3, VXE_LOWER},
    {{0}, nullptr, 0, 0},  // the end of the table
};
const int32_t vx_nexttab = (int32_t)(sizeof vx_exttab / sizeof vx_exttab[0]) - 1;
}

extern "C" int vx_ftype_to_ext(const char *ftype, char *ext, int32_t room, int32_t *extlen,
                               word *flags) {
  bool empty = true;
  for (int i = 0; ftype && i < 8; i++)
    if (ftype[i] != ' ' && ftype[i] != 0) empty = false;
  if (empty) {
    if (extlen) *extlen = 0;
    if (flags) *flags = 0;
    return 0;
  }
  char t[8];
  vx_upper8(t, ftype);
  for (int32_t r = 0; r < vx_nexttab; r++) {
    const VX_EXTROW &row = vx_exttab[r];
    if (memcmp(row.ftype, t, 8) != 0) continue;
    if (row.extlen > room || !ext) return 22;
    memcpy(ext, row.ext, (size_t)row.extlen);
    if (extlen) *extlen = row.extlen;
    if (flags) *flags = row.flags;
    return 0;
  }
  return -1;
}

extern "C" int vx_ext_to_ftype(const char *ext, int32_t extlen, char *ftype) {
  if (!ftype || extlen < 0 || (extlen > 0 && !ext)) return -1;
  for (int32_t r = 0; r < vx_nexttab; r++) {
    const VX_EXTROW &row = vx_exttab[r];
    if (row.extlen == extlen && memcmp(row.ext, ext, (size_t)extlen) == 0) {
      memcpy(ftype, row.ftype, 8);
      return 0;
    }
  }
  if (extlen > 8) return -1;
  memset(ftype, ' ', 8);
  memcpy(ftype, ext, (size_t)extlen);
  return VX_EXTNOTYPE;
}
