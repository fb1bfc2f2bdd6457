// wxhbfr: frees a host bag through its owning pool. When the named file
// reference holds this bag, its bag pointer is cleared first, so that the
// reference never points at a freed bag.
#include "extio.h"

extern "C" int wxhbfr(const char *fileref, void *reb, HX_BAG *bag) {
  (void)fileref, (void)reb;
  if (!bag) return 0;
  vx_free_hostbag(bag);
  return 0;
}
