// The run cache of kibble pools: runs of 512 to 4,096 bytes (requests of 257
// bytes and more, rounded to 256) that were freed lately, kept by size on
// lists of their own, so that the next request of that size takes one at
// once instead of a first fit through the free chain, and a free of one
// returns without coalescing. The chain itself, and its first fit, are
// unchanged: a request the cache cannot serve goes to the chain as before,
// and the chain sees every cached run again (coalescing) before the pool
// grows by a puddle, before a flush, and whenever frees are checked.
//
// The pool block's layout is fixed, so the lists live in a table of this
// file, one slot per pool, found by hashing the pool's address; a pool whose
// slot another pool holds simply caches nothing. A slot is claimed by the
// first cached free and let go when the pool is reset or deleted. Thread-safe
// pools do not cache. At most an eighth of the pool's bytes in use, and at
// least VM_RUNS_MAX bytes, lie in one pool's cache.
#include "vm.h"

namespace {

constexpr uint32_t kMin = 512, kMax = 4096, kClasses = (kMax - kMin) / 256 + 1;
constexpr uint32_t kSlots = 64;
constexpr uint32_t VM_RUNS_MAX = 256u * 1024u;

struct VMRUNS {
  WMPOOL *pool;
  uint32_t bytes;
  VMFREE *head[kClasses];
};
VMRUNS slots[kSlots];

inline VMRUNS &slot_of(WMPOOL *pool) {
  uint32_t h = (uint32_t)(uintptr_t)pool * 0x9E3779B1u;
  return slots[h >> 26];
}

inline VMRUNS *mine(WMPOOL *pool) {
  VMRUNS &r = slot_of(pool);
  return __atomic_load_n(&r.pool, __ATOMIC_ACQUIRE) == pool ? &r : nullptr;
}

inline uint32_t cls(uint32_t sz) { return (sz - kMin) >> 8; }

}  // namespace

extern "C" void *vm_runs_take(WMPOOL *pool, uint32_t sz) {
  if (sz - kMin > kMax - kMin) return nullptr;
  VMRUNS *r = mine(pool);
  if (!r) return nullptr;
  VMFREE *a = r->head[cls(sz)];
  if (!a) return nullptr;
  VM_UNPOISON(a, sz);
  r->head[cls(sz)] = a->next;
  r->bytes -= sz;
  return a;
}

extern "C" bool vm_runs_give(WMPOOL *pool, char *a, uint32_t sz) {
  if (sz - kMin > kMax - kMin || pool->mutex) return false;
  VMRUNS *r = mine(pool);
  if (!r) {
    VMRUNS &s = slot_of(pool);
    WMPOOL *none = nullptr;
    if (!__atomic_compare_exchange_n(&s.pool, &none, pool, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
      return false;
    r = &s;
  }
  uint32_t limit = pool->inuse > 0 ? (uint32_t)pool->inuse >> 3 : 0;
  if (limit < VM_RUNS_MAX) limit = VM_RUNS_MAX;
  if (r->bytes + sz > limit) return false;
  VMFREE *w = (VMFREE *)a;
  w->next = r->head[cls(sz)];
  r->head[cls(sz)] = w;
  r->bytes += sz;
  VM_POISON(a + 4, sz - 4);
  return true;
}

extern "C" bool vm_runs_drain(WMPOOL *pool) {
  VMRUNS *r = mine(pool);
  if (!r || !r->bytes) return false;
  for (uint32_t c = 0; c < kClasses; c++) {
    uint32_t sz = kMin + c * 256;
    for (VMFREE *a = r->head[c], *nx; a; a = nx) {
      VM_UNPOISON(a, sz);
      nx = a->next;
      vvmcput(&pool->chain, a, sz, 0);
    }
    r->head[c] = nullptr;
  }
  r->bytes = 0;
  return true;
}

extern "C" void vm_runs_forget(WMPOOL *pool) {
  VMRUNS *r = mine(pool);
  if (!r) return;
  memset(r->head, 0, sizeof r->head);
  r->bytes = 0;
  __atomic_store_n(&r->pool, nullptr, __ATOMIC_RELEASE);
}

extern "C" uint32_t vm_runs_bytes(WMPOOL *pool) {
  VMRUNS *r = mine(pool);
  return r ? r->bytes : 0;
}

extern "C" uint32_t vm_runs_largest(WMPOOL *pool) {
  VMRUNS *r = mine(pool);
  if (!r) return 0;
  for (uint32_t c = kClasses; c-- > 0;)
    if (r->head[c]) return kMin + c * 256;
  return 0;
}

extern "C" void vm_runs_boot(void) { memset(slots, 0, sizeof slots); }
