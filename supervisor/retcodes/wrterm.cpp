// wrterm: shut-down of the return-code lists: the registry objects (second,
// then first) and the two pools, which hold the block and every insert block.
#include "wrint.h"

extern "C" void wrterm(void) {
  WR_GCB *g = wr_gcb();
  if (!g) return;
  gcb_word(GCB_WRGCB) = 0;
  for (int k = 1; k >= 0; k--) {
    zn_object *r = (zn_object *)g->registry[k];
    if (r && r->destroy) r->destroy(r);
  }
  WMPOOL *states = g->statepool, *priv = g->pool;
  if (states) wmpoold(states);
  if (priv) wmpoold(priv);
}
