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
#include "vm_runs.h"

VMRUNS vm_run_slots[VM_RUNS_SLOTS];

namespace {
constexpr uint32_t kMin = VM_RUNS_MIN, kClasses = VM_RUNS_CLASSES;
inline VMRUNS *mine(WMPOOL *pool) { return vm_runs_mine(pool); }
}  // namespace

// The slot of a pool that caches its first run: claimed when no other pool
// holds it (vm_runs_take and vm_runs_give are in vm_runs.h).
extern "C" VMRUNS *vm_runs_claim(WMPOOL *pool) {
  VMRUNS &s = vm_runs_slot(pool);
  WMPOOL *none = nullptr;
  if (!__atomic_compare_exchange_n(&s.pool, &none, pool, false, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
    return nullptr;
  return &s;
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

extern "C" void vm_runs_boot(void) { memset(vm_run_slots, 0, sizeof vm_run_slots); }
