// wyrGetLocCei: a locale's encoding for a host-family slot; 0 when the
// locale is not in the table.
#include "wyrnls.h"

extern "C" int32_t wyrGetLocCei(int32_t locale, int32_t slot) {
  WZTXGCB *b = vztx_gcb();
  const WZTX_LOC *r = vztxlrec(b && b->cachesize == WZTX_CACHESIZE ? b->loc2encode : wztx_loc2encode, locale);
  if (!r || slot < 0 || slot >= WZTX_NFAMILY) return 0;
  return r->slot[slot].encoding;
}
