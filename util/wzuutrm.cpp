// wzuutrm: frees the UUID state at the utilities' shut-down: with a generator
// service its block and its array of 16-byte entries go back to the service's
// pool, then the state (60 bytes with a service, else 32) to its own pool.
#include "vzuuid.h"

extern "C" void wzuutrm(void) {
  word *anchor = vzuu_anchor();
  WZUUSTATE *st = anchor ? qp<WZUUSTATE>(*anchor) : nullptr;
  if (!st) return;
  uint32_t size = WZUU_SMALL;
  if (st->service) {
    size = WZUU_LARGE;
    WMPOOL *sp = st->pool;
    if (sp && st->block) sp->free(sp, st->block, (uint32_t)st->blocklen, 0);
    if (sp && st->array) sp->free(sp, st->array, (uint32_t)st->count * 16u, 0);
  }
  *anchor = 0;
  WMPOOL *pool = vzuu_pool();
  if (pool) pool->free(pool, st, size, 0);
}
