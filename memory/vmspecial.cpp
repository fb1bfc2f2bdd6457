// The special strategies: kernel pools, native pools, mapped pools and the
// debugging allocator. In this form no kernel or native pool is ever made,
// the mapped strategy gives nothing, and no pool becomes a debugging pool
// (the debugging pair passes every call to the pair beneath it).
#include "vm.h"

extern "C" void *vmalloc_debug(WMPOOL *pool, uint32_t length, uint32_t flags) {
  return pool->saved.alloc ? pool->saved.alloc(pool, length, flags) : nullptr;
}
extern "C" void vmfree_debug(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  if (pool->saved.free) pool->saved.free(pool, addr, length, flags);
}
extern "C" void *vmalloc_mmap(WMPOOL *, uint32_t, uint32_t) { return nullptr; }
extern "C" void vmfree_mmap(WMPOOL *, void *, uint32_t, uint32_t) {}
extern "C" void *vmalloc_znm(WMPOOL *, uint32_t length, uint32_t flags) {
  if (length == 0) return (void *)1;
  vm_allocation_failure(length, flags);
  return nullptr;
}
extern "C" void vmfree_znm(WMPOOL *, void *, uint32_t, uint32_t) {}
extern "C" void *vmalloc_native(WMPOOL *, uint32_t, uint32_t) { return nullptr; }
extern "C" void vmfree_native(WMPOOL *, void *, uint32_t, uint32_t) {}

extern "C" WMPOOL *vmkpool_znm(WMPOOL *, uint32_t, uint32_t) { return nullptr; }
extern "C" int vmnative_supported(void) { return 0; }
extern "C" wrcode vmpoolc_debug(WMPOOL *) { return W_ENOMEM; }
extern "C" void vmpoold_debug(WMPOOL *pool) { pool->debug = 0; }
extern "C" void vmpoolr_debug(WMPOOL *) {}
extern "C" void wmpoold_znm(WMPOOL *pool) { pool->znpool = 0; }
extern "C" void wmpoolr_znm(WMPOOL *) {}
