// The executable's free entry: the pool's own free word.
#include "memory.h"

extern "C" void vmfree_handler(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  pool->free(pool, addr, length, flags);
}
