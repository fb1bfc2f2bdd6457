// wxlsam: whether two file references name the same files. Both names are
// looked up in their environments; the host layer compares their paths.
#include "extio.h"

extern "C" int wxlsam(const char *name1, void *reb1, const char *name2, void *reb2) {
  (void)reb1, (void)reb2;
  if (!name1 || !name2) return (int)WXEBDARG;
  VX_FREF *a = vx_fref_find(name1), *b = vx_fref_find(name2);
  if (!a || !b) return (int)WXENOASN;
  int rc = 0;
  return hxlsam(a, b, &rc);
}
