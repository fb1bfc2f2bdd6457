// wztxtrt: closes a translation handle; it goes back to its owner's pool.
#include "vztx.h"

extern "C" wrcode wztxtrt(WZTXHDL *h) {
  if (!h) return 0;
  WMPOOL *pool = h->owner ? h->owner->pool : nullptr;
  if (pool) vmfree_handler(pool, h, sizeof(WZTXHDL), 0);
  return 0;
}
