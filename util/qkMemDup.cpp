// qkMemDup: a copy of n bytes in storage from a kernel pool's allocate
// operation; null for a null area, n of 0 or less, no pool or no storage.
#include "util.h"

extern "C" void *qkMemDup(const void *area, int32_t n, zn_pool *pool) {
  if (!area || n <= 0 || !pool || !pool->alloc) return nullptr;
  void *p = pool->alloc(pool, (uint32_t)n, 0);
  if (p) memcpy(p, area, (size_t)n);
  return p;
}
