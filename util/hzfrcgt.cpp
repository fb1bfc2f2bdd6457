// hzfrcgt: gives a gate block back to MAIN's pool; with a gate, every block
// of asyncNotifies whose ECB is that gate is unlinked and given back. A
// block given by itself is unlinked first when it is still on the list.
#include "hzlocal.h"

namespace {

void unlink_free(HZ_STATE *st, WMPOOL *pool, HZ_CGATE *b) {
  for (HZ_CGATE **pp = &st->asyncNotifies; *pp; pp = &(*pp)->next)
    if (*pp == b) {
      *pp = b->next;
      break;
    }
  if (pool) vmfree_handler(pool, b, sizeof *b, 0);
}

}  // namespace

extern "C" wrcode hzfrcgt(HZ_CGATE *block, WTECB *gate) {
  HZ_STATE *st = hz_state();
  WMPOOL *pool = hz_main_pool();
  if (block) unlink_free(st, pool, block);
  if (gate) {
    for (HZ_CGATE **pp = &st->asyncNotifies; *pp;) {
      HZ_CGATE *b = *pp;
      if (&b->ecb != gate) {
        pp = &b->next;
        continue;
      }
      *pp = b->next;
      if (pool) vmfree_handler(pool, b, sizeof *b, 0);
    }
  }
  return 0;
}
