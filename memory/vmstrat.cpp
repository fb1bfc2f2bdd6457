// The strategy table and the fixed, nofree, deleted-pool, heap pseudo-pool
// and refusing strategies.
#include "vm.h"

extern "C" const WMPAIR local_funptrs[WMS_COUNT] = {
    {vmalloc_deleted, vmfree_deleted}, {vmalloc_normal, vmfree_normal},
    {vmalloc_fixed, vmfree_fixed},     {vmalloc_nofree, vmfree_nofree},
    {vmalloc_kibbles, vmfree_kibbles}, {vmalloc_debug, vmfree_debug},
    {vmalloc_mmap, vmfree_mmap},       {vmalloc_znm, vmfree_znm},
    {vmalloc_native, vmfree_native},   {vmalloc_purify, vmfree_purify},
};

// ---- Deleted pools ----
extern "C" void *vmalloc_deleted(WMPOOL *pool, uint32_t length, uint32_t flags) {
  vm_console("Invalid wmalloc() attempt on deleted pool");
  vvmcrash(nullptr);
  return nullptr;
}

extern "C" void vmfree_deleted(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  vm_console("Invalid free() attempt to deleted pool");
  vvmcrash(nullptr);
}

// ---- Strategies no pool selects: they only refuse ----
extern "C" void *vmalloc_normal(WMPOOL *, uint32_t, uint32_t) { return nullptr; }
extern "C" void vmfree_normal(WMPOOL *, void *, uint32_t, uint32_t) {}
extern "C" void *vmalloc_purify(WMPOOL *, uint32_t, uint32_t) { return nullptr; }
extern "C" void vmfree_purify(WMPOOL *, void *, uint32_t, uint32_t) {}

// ---- The heap pseudo-pool: the running environment's pool ----
static bool heap_target(WMPOOL *self, WMPOOL **out) {
  // The pool is looked up on each call, so a block has to be freed while the pool it came from is
  // still the running environment's pool.
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  // The pseudo-pool never forwards to itself or to another pseudo-pool.
  if (!p || p == self || p->alloc == vmalloc_wmheap) return false;
  *out = p;
  return true;
}

extern "C" void *vmalloc_wmheap(WMPOOL *pool, uint32_t length, uint32_t flags) {
  WMPOOL *p;
  if (!heap_target(pool, &p)) {
    vm_allocation_failure(length, flags);
    return nullptr;
  }
  return p->alloc(p, length, flags);
}

extern "C" void vmfree_wmheap(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  WMPOOL *p;
  if (heap_target(pool, &p)) p->free(p, addr, length, flags);
}

// ---- Fixed elements ----
extern "C" void *vmalloc_fixed(WMPOOL *pool, uint32_t length, uint32_t flags) {
  // Pool flags add to the caller's, so a pool made with WM_ZERO clears every element it hands out.
  uint32_t f = flags | pool->flags, e = pool->elsize;
  vm_plock(pool);
  // Freed elements are reused first, the latest one first; then comes the free chain, and only
  // then a new puddle.
  char *a = (char *)pool->fixfree;
  if (a) {
    VM_UNPOISON(a, e);
    pool->fixfree = pool->fixfree->next;
    if (f & WM_ZERO) memset(a, 0, e);
  } else {
    uint32_t lo = 0;
    a = (char *)vvmcget(&pool->chain, e, f & WM_ZERO, &lo);
    if (!a) {
      uint32_t len = e, kz = 0;
      VMPUDL *pud = (VMPUDL *)vvmgpudl(pool, &len, f, &kz, vm_pool_plist(pool));
      if (pud) {
        a = pud->addr;
        uint32_t more = len / e;
        // The first element answers the request and the other whole ones go to the chain. With
        // 24-byte elements a 4,096-byte puddle holds 170: 169 of them, 4,056 bytes, are chained
        // and the last 16 bytes stay unused.
        if (more > 1) vvmcput(&pool->chain, a + e, (more - 1) * e, kz);
      }
    }
  }
  if (!a) {
    vm_punlock(pool);
    vm_allocation_failure(length, f);
    return nullptr;
  }
  vm_raise_inuse(pool, e);
  vm_punlock(pool);
  return a;
}

extern "C" void vmfree_fixed(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  char *a = (char *)addr;
  // Null and 1 are not blocks: 1 is what some strategies answer for a request of length 0.
  if ((uintptr_t)a <= 1) return;
  vm_plock(pool);
  if (!pool->debug && (vm_g()->dbgsw & VMD_SCANFREES) && !vm_in_puddle(pool, a)) {
    vm_punlock(pool);
    vm_badfree(pool, VM_MSG_NOTINPOOL);
    return;
  }
  VMFREE *el = (VMFREE *)a;
  el->next = pool->fixfree;
  pool->fixfree = el;
  // The first 4 bytes hold the link of the free list and must stay readable; the rest is poisoned
  // until vmalloc_fixed takes the element again.
  VM_POISON(a + 4, pool->elsize - 4);
  pool->inuse -= (int32_t)pool->elsize;
  vm_punlock(pool);
}

// ---- Nofree (bump) pools: no lock, no header ----
extern "C" void *vmalloc_nofree(WMPOOL *pool, uint32_t length, uint32_t flags) {
  if (length == 0) return (void *)1;
  uint32_t f = flags | pool->flags;
  uint32_t n = vm_round(length, 8);
  // A length within 7 bytes of 4 GB wraps when rounded to 8, and is refused here.
  if (n < length) {
    vm_allocation_failure(length, f);
    return nullptr;
  }
  VMPUDL *cur = pool->curpudl;
  char *a;
  if (cur && n <= pool->left) {
    // The unused part is the last pool->left bytes of the puddle: with a length of 4,096 and 1,000
    // left, the block starts at offset 3,096.
    a = cur->addr + cur->length - pool->left;
  } else {
    // The search only goes forward from the current puddle, so the unused tail of a puddle that is
    // left behind is not used again by later requests. Puddles too short for this request are
    // passed over as well.
    VMPUDL *p = cur ? cur->next : pool->puds.first;
    while (p && p->length < n) p = p->next;
    if (!p) {
      uint32_t len = n, kz = 0;
      // WM_ZERO is held back here because the block's own n bytes are cleared below, which spares
      // clearing the whole puddle.
      p = (VMPUDL *)vvmgpudl(pool, &len, f & ~WM_ZERO, &kz, vm_pool_plist(pool));
      if (!p) {
        vm_allocation_failure(length, f);
        return nullptr;
      }
    }
    pool->curpudl = p;
    pool->left = p->length;
    a = p->addr;
  }
  pool->left -= n;
  vm_raise_inuse(pool, n);
  if (f & WM_ZERO) memset(a, 0, n);
  return a;
}

extern "C" void vmfree_nofree(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  if ((uintptr_t)addr <= 1) return;
  vm_console("Invalid wmfree() attempt to WM_NOFRE pool!");
  vvmcrash(pool);
}
