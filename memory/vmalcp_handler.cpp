// Allocation entry of the reallocation, range and debugging services.
#include "memory.h"

extern "C" void *vmalcp_handler(WMPOOL *pool, uint32_t length, uint32_t flags) {
  return pool->alloc(pool, length, flags);
}
