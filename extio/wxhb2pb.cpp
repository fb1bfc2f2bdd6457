// wxhb2pb: the portable form of a host bag, a copy of its 340 bytes in the
// global pool, which the caller keeps under a release tag of its own.
#include "extio.h"
#include "memory.h"

extern "C" int wxhb2pb(word, word, const HX_BAG *bag, HX_BAG **copy, int32_t *len) {
  if (copy) *copy = nullptr;
  if (len) *len = 0;
  if (!bag || !copy || !len) return (int)WXSBDPTR;
  WMPOOL *g = vx_global_pool();
  HX_BAG *c = g ? (HX_BAG *)g->alloc(g, sizeof(HX_BAG), 0) : nullptr;
  if (!c) return (int)W_ENOMEM;
  memcpy(c, bag, sizeof *c);
  c->pool = g;
  *copy = c;
  *len = HX_BAGLEN;
  return 0;
}
