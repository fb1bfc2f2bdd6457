// wxhbfr: frees a host bag through its owning pool. When the named file
// reference (looked up in the environment alone, then in the enclosing
// ones) holds this bag, its bag pointer is cleared first, so that the
// reference never points at a freed bag.
#include "vxint.h"

extern "C" int wxhbfr(const char *fileref, void *reb, HX_BAG *bag) {
  if (!bag) return 0;
  if (fileref) {
    WTREB *env = vx_env(reb);
    VX_FILEREF *f = vx_find_lname(fileref, env, 2);
    if (!f) f = vx_find_lname(fileref, env, 1);
    if (f && f->bag == bag) f->bag = nullptr;
  }
  vx_free_hostbag(bag);
  return 0;
}
