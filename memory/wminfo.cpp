// The flags word of a pool.
#include "memory.h"

extern "C" wrcode wminfo(WMPOOL *pool, uint32_t *flags) {
  if (!pool || !flags) return WMSBDPID;
  *flags = pool->flags;
  return 0;
}
