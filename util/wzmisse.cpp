// wzmisse: sets the special-missing list to the given characters. The list
// holds at most 31; a longer list is cut there and the answer is WZWLSRNG.
// A negative count is refused with WZEWIDTH and leaves the list alone.
#include "vzinfmt.h"

wrcode wzmisse(const char *chars, int32_t count) {
  if (count < 0) return WZEWIDTH;
  char *l = vzmslist();
  int32_t n = count > 31 ? 31 : count;
  VZ_GCB *vz = v_global_gcb_anchor ? gcb_ptr<VZ_GCB>(GCB_VZGCB) : nullptr;
  // The block's own list, once a list is set, even before the utilities
  // have started.
  if (vz) l = vz->specmiss;
  memcpy(l, chars, (size_t)n);
  l[n] = 0;
  return count > 31 ? WZWLSRNG : 0;
}
