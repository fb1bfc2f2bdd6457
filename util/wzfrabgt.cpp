// wzfrabgt: gives a transaction's completion gate block (20 bytes) back to
// MAIN's pool.
#include "wzlocal.h"

extern "C" wrcode wzfrabgt(WTECB *block) {
  WMPOOL *pool = hz_main_pool();
  if (block && pool) vmfree_handler(pool, block, sizeof(WTECB), 0);
  return 0;
}
