// wxexst2 (wtbl 260): 0 when the fileref is assigned in the environment or
// an ancestor; else 4100 with the name as insert.
#include "vxint.h"

extern "C" int wxexst2(const char *fileref, void *reb) {
  if (fileref && vx_find_lname(fileref, reb, 1)) return 0;
  if (fileref) wrmksub(1, fileref, 8);
  return WXWNOASN;
}
