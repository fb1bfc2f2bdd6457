// wxlsam: whether two file references name the same files. Both names are
// upper-cased and looked up in their environments and the enclosing ones
// (mode 1); the host layer compares their paths.
#include "vxint.h"

extern "C" int wxlsam(const char *name1, void *reb1, const char *name2, void *reb2) {
  if (!name1 || !name2) return (int)WXSBDPTR;
  char n1[8], n2[8];
  vx_upper8(n1, name1);
  vx_upper8(n2, name2);
  VX_FILEREF *a = vx_find_lname(n1, vx_env(reb1), 1);
  VX_FILEREF *b = vx_find_lname(n2, vx_env(reb2), 1);
  if (!a || !b) return (int)WXENOASN;
  int rc = 0;
  return hxlsam(a, b, &rc);
}
