// The run cache's table and its two short roads, taken by the kibble
// strategy on every allocation and free of 512 to 4,096 bytes: inline, so
// that the common case costs no call (vmruns.cpp has the rest).
#pragma once
#include "vm.h"

inline constexpr uint32_t VM_RUNS_MIN = 512, VM_RUNS_TOP = 4096;
inline constexpr uint32_t VM_RUNS_CLASSES = (VM_RUNS_TOP - VM_RUNS_MIN) / 256 + 1;
inline constexpr uint32_t VM_RUNS_SLOTS = 64;
inline constexpr uint32_t VM_RUNS_MAX = 256u * 1024u;  // the least limit of one pool's cache

struct VMRUNS {
  WMPOOL *pool;
  uint32_t bytes;
  VMFREE *head[VM_RUNS_CLASSES];
};

extern "C" {
extern VMRUNS vm_run_slots[VM_RUNS_SLOTS];
VMRUNS *vm_runs_claim(WMPOOL *pool);  // the pool's slot taken when free, else null
}

static inline VMRUNS &vm_runs_slot(WMPOOL *pool) {
  uint32_t h = (uint32_t)(uintptr_t)pool * 0x9E3779B1u;
  return vm_run_slots[h >> 26];
}

// The pool's slot when it holds one, else null.
static inline VMRUNS *vm_runs_mine(WMPOOL *pool) {
  VMRUNS &r = vm_runs_slot(pool);
  return __atomic_load_n(&r.pool, __ATOMIC_ACQUIRE) == pool ? &r : nullptr;
}

static inline uint32_t vm_runs_class(uint32_t sz) { return (sz - VM_RUNS_MIN) >> 8; }

// A cached run of exactly sz bytes, or null.
static inline void *vm_runs_take(WMPOOL *pool, uint32_t sz) {
  if (sz - VM_RUNS_MIN > VM_RUNS_TOP - VM_RUNS_MIN) return nullptr;
  VMRUNS *r = vm_runs_mine(pool);
  if (!r) return nullptr;
  VMFREE *a = r->head[vm_runs_class(sz)];
  if (!a) return nullptr;
  VM_UNPOISON(a, sz);
  r->head[vm_runs_class(sz)] = a->next;
  r->bytes -= sz;
  return a;
}

// Run a of sz bytes into the cache; false when it is not cached (the caller
// puts it on the chain). At most an eighth of the pool's bytes in use, and
// at least VM_RUNS_MAX bytes, lie in one pool's cache.
static inline bool vm_runs_give(WMPOOL *pool, char *a, uint32_t sz) {
  if (sz - VM_RUNS_MIN > VM_RUNS_TOP - VM_RUNS_MIN || pool->mutex) return false;
  VMRUNS *r = vm_runs_mine(pool);
  if (!r && !(r = vm_runs_claim(pool))) return false;
  uint32_t limit = pool->inuse > 0 ? (uint32_t)pool->inuse >> 3 : 0;
  if (limit < VM_RUNS_MAX) limit = VM_RUNS_MAX;
  if (r->bytes + sz > limit) return false;
  VMFREE *w = (VMFREE *)a;
  w->next = r->head[vm_runs_class(sz)];
  r->head[vm_runs_class(sz)] = w;
  r->bytes += sz;
  VM_POISON(a + 4, sz - 4);
  return true;
}
