// The executable's allocation entry: the pool's own allocate word.
#include "memory.h"

extern "C" void *vmalloc_handler(WMPOOL *pool, uint32_t length, uint32_t flags) {
  return pool->alloc(pool, length, flags);
}
