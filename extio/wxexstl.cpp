// wxexstl: 0 when the file reference exists. A name that does not exist but
// whose environment variable holds a path beginning with "/", "~", "(" or
// "!QELROOT" is assigned as an implicit DISK file reference and exists;
// otherwise 4100.
#include "extio.h"
#include <ctype.h>
#include <stdlib.h>

extern "C" int wxexstl(const char *fileref, void *reb) {
  if (!fileref) return WX_NOREF;
  if (vx_fref_find(fileref)) return 0;
  char var[9];
  int n = 0;
  while (n < 8 && fileref[n] != ' ' && fileref[n]) {
    char c = (char)toupper((unsigned char)fileref[n]);
    if (!(isalnum((unsigned char)c) || c == '_') || (n == 0 && isdigit((unsigned char)c)))
      return WX_NOREF;
    var[n++] = c;
  }
  var[n] = 0;
  if (n == 0) return WX_NOREF;
  const char *v = getenv(var);
  if (!v || !(v[0] == '/' || v[0] == '~' || v[0] == '(' || strncmp(v, "!QELROOT", 8) == 0))
    return WX_NOREF;
  char name[8];
  memset(name, ' ', 8);
  memcpy(name, var, (size_t)n);
  if (wxasgn(name, reb, "DISK    ", v, (int)strlen(v), nullptr) != 0) return WX_NOREF;
  VX_FREF *f = vx_fref_find(name);
  if (f) f->flags |= VXF_IMPLICIT;
  return 0;
}
