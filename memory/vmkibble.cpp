// The kibble strategy, the default: five size classes of 16 to 256 bytes
// kept on lists, over the pool's free chain for everything larger.
#include <pthread.h>
#include "vm_runs.h"
#include "tasks.h"

extern "C" const uint8_t vm_klogs[16] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};

namespace {

inline void push(WMPOOL *pool, int k, char *a) {
  VMFREE *w = (VMFREE *)a;
  VM_UNPOISON(w, 4);
  w->next = pool->kib[k];
  pool->kib[k] = w;
  VM_POISON(a + 4, (16u << k) - 4);
}

inline char *pop(WMPOOL *pool, int k) {
  VMFREE *a = pool->kib[k];
  if (a) {
    VM_UNPOISON(a, 16u << k);
    pool->kib[k] = a->next;
  }
  return (char *)a;
}

// Cuts block a of 16 << j bytes: the first 16 << k bytes are kept, the rest
// goes on lists k .. j-1 in address order.
inline void split(WMPOOL *pool, char *a, int k, int j) {
  for (int i = k; i < j; i++) push(pool, i, a + (16u << i));
}

// A new puddle of at least n bytes: its first n bytes, the rest on the chain.
char *from_puddle(WMPOOL *pool, uint32_t n, uint32_t f) {
  uint32_t len = n, kz = 0;
  VMPUDL *pud = (VMPUDL *)vvmgpudl(pool, &len, f, &kz, vm_pool_plist(pool));
  if (!pud) return nullptr;
  if (len > n) vvmcput(&pool->chain, pud->addr + n, len - n, kz);
  return pud->addr;
}

}  // namespace

// Cuts the short runs of the chain (256 bytes or less) greedily into one
// piece of each size, largest first, and counts the kibble bytes again from
// the lists, so that kibbles left on them (beyond a merge limit) still count.
extern "C" void vm_kibbles_recut(WMPOOL *pool) {
  vm_chain_take_small(&pool->chain, 256, [](void *c, char *a, uint32_t l) {
    WMPOOL *p = (WMPOOL *)c;
    for (int k = 4; k >= 0; k--) {
      if (l >= (16u << k)) {
        push(p, k, a);
        a += 16u << k;
        l -= 16u << k;
      }
    }
  }, pool);
  uint32_t bytes = 0;
  for (int k = 0; k < 5; k++)
    for (VMFREE *a = pool->kib[k]; a; a = a->next) bytes += 16u << k;
  pool->kibbytes = bytes;
}

// Moves up to limit kibbles (count) or limit bytes from lists 0 to 4 onto
// the free chain, where neighbours coalesce.
extern "C" void vm_kibbles_to_chain(WMPOOL *pool, uint32_t limit, bool bybytes) {
  uint32_t moved = 0;
  for (int k = 0; k < 5 && limit && moved < limit; k++) {
    char *a;
    while (moved < limit && (a = pop(pool, k)) != nullptr) {
      vvmcput(&pool->chain, a, 16u << k, 0);
      moved += bybytes ? 16u << k : 1;
    }
  }
}

extern "C" void merge_kibbles(WMPOOL *pool) {
  // The cached runs coalesce with the merged kibbles too.
  vm_runs_drain(pool);
  vm_kibbles_to_chain(pool, vm_g()->mergelimit, true);
  vm_kibbles_recut(pool);
}

static void *alloc_slow(WMPOOL *pool, uint32_t length, uint32_t flags);
static void free_slow(WMPOOL *pool, char *a, uint32_t length, uint32_t flags);

// The head of list k taken, or null when the list is empty.
static inline void *take_small(WMPOOL *pool, int k) {
  VMFREE *a = pool->kib[k];
  if (__builtin_expect(a != nullptr, 1)) {
    uint32_t sz = 16u << k;
    VM_UNPOISON(a, sz);
    pool->kib[k] = a->next;
    pool->kibbytes -= sz;
    vm_raise_inuse(pool, sz);
  }
  return a;
}

// The small path of a thread-safe pool locks the pool's process mutex (a
// pthread mutex behind the handle) itself: a try first, and the service
// for a contended mutex, which also reports and ends a failing one. The
// service's two extra calls cost as much as the list's pop.
static inline void small_lock(WMPOOL *pool) {
  if (__builtin_expect(pthread_mutex_trylock(qp<pthread_mutex_t>(pool->mutex)) != 0, 0))
    htprmtxlck(pool->mutex);
}
static inline void small_unlock(WMPOOL *pool) {
  if (__builtin_expect(pthread_mutex_unlock(qp<pthread_mutex_t>(pool->mutex)) != 0, 0))
    htprmtxulk(pool->mutex);
}

// The small path of a thread-safe pool: the same list taken under the
// pool's mutex, held only for the pop; an empty list goes the slow way.
static inline void *alloc_small_locked(WMPOOL *pool, uint32_t length, uint32_t flags) {
  small_lock(pool);
  void *a = take_small(pool, vm_klog(length));
  small_unlock(pool);
  return a ? a : alloc_slow(pool, length, flags);
}

// A length-keeping block of n bytes (header included, 9 to 4,096) from its
// kibble list or the run cache, its header written; null when neither has
// one at hand.
static inline void *take_keepl(WMPOOL *pool, uint32_t n) {
  word *h;
  uint32_t sz;
  if (n <= 256) {
    int k = vm_klog(n);
    sz = 16u << k;
    h = (word *)take_small(pool, k);
  } else {
    sz = (n + 255) & ~255u;
    h = (word *)vm_runs_take(pool, sz);
    if (h) vm_raise_inuse(pool, sz);
  }
  if (!h) return nullptr;
  h[0] = sz;
  h[1] = 0;
  return h + 2;
}

extern "C" void *vmalloc_kibbles(WMPOOL *pool, uint32_t length, uint32_t flags) {
  // Fast path: a small block from its own list, no header, no lock. It
  // keeps no frame of its own; everything else is the slow path's.
  if (__builtin_expect(length - 1 < 256 && !((flags | pool->flags) & (WM_KEEPL | WM_ZERO)), 1)) {
    if (pool->mutex) return alloc_small_locked(pool, length, flags);
    if (void *a = take_small(pool, vm_klog(length))) return a;
  } else if (length - 257 < 4096 - 256 && !((flags | pool->flags) & (WM_KEEPL | WM_ZERO)) &&
             !pool->mutex) {
    // A run of the rounded size freed lately, without the slow path's frame.
    uint32_t sz = (length + 255) & ~255u;
    if (void *a = vm_runs_take(pool, sz)) {
      vm_raise_inuse(pool, sz);
      return a;
    }
  } else if (length - 1 < 4096 - 8 && ((flags | pool->flags) & (WM_KEEPL | WM_ZERO)) == WM_KEEPL &&
             !pool->mutex) {
    if (void *a = take_keepl(pool, length + 8)) return a;
  }
  return alloc_slow(pool, length, flags);
}

__attribute__((noinline)) static void *alloc_slow(WMPOOL *pool, uint32_t length, uint32_t flags) {
  uint32_t f = flags | pool->flags;
  if (length == 0) return (void *)1;
  vm_plock(pool);
  uint32_t n = length + ((f & WM_KEEPL) ? 8 : 0);
  if (n < length) goto fail;
  char *a;
  uint32_t sz;
  if (n > 256) {
    sz = vm_round(n, 256);
    if (sz < n) goto fail;
    uint32_t lo = 0;
    a = (char *)vm_runs_take(pool, sz);
    if (a) {
      if (f & WM_ZERO) memset(a, 0, sz);
    } else {
      a = (char *)vvmcget(&pool->chain, sz, f & WM_ZERO, &lo);
      // Cached runs coalesce on the chain before the pool grows.
      if (!a && vm_runs_drain(pool)) a = (char *)vvmcget(&pool->chain, sz, f & WM_ZERO, &lo);
      if (!a) a = from_puddle(pool, sz, f);
      if (!a) goto fail;
    }
  } else {
    int k = vm_klog(n);
    sz = 16u << k;
    bool merged = false;
    for (;;) {
      int j = k;
      while (j < 5 && !pool->kib[j]) j++;
      if (j < 5) {
        a = pop(pool, j);
        split(pool, a, k, j);
        pool->kibbytes -= sz;
        if (f & WM_ZERO) memset(a, 0, sz);
        break;
      }
      uint32_t lo = 0;
      a = (char *)vvmcget(&pool->chain, 256, f & WM_ZERO, &lo);
      if (!a && pool->kibbytes > 256 && !merged) {
        merge_kibbles(pool);
        merged = true;
        continue;
      }
      if (!a) a = from_puddle(pool, 256, f);
      if (!a) goto fail;
      split(pool, a, k, 4);  // a 256-byte block is class 4
      pool->kibbytes += 256 - sz;
      break;
    }
  }
  vm_raise_inuse(pool, sz);
  if (f & WM_KEEPL) {
    word *hdr = (word *)a;
    hdr[0] = sz;
    hdr[1] = 0;
    a += 8;
  }
  vm_punlock(pool);
  return a;
fail:
  vm_punlock(pool);
  vm_allocation_failure(length, f);
  return nullptr;
}

static inline void give_small(WMPOOL *pool, char *a, uint32_t length) {
  int k = vm_klog(length);
  push(pool, k, a);
  pool->kibbytes += 16u << k;
  pool->inuse -= (int32_t)(16u << k);
}

static inline void free_small_locked(WMPOOL *pool, char *a, uint32_t length) {
  small_lock(pool);
  give_small(pool, a, length);
  small_unlock(pool);
}

// A length-keeping block back onto its list or into the run cache, by the
// size in its header; false when it takes the slow path.
static inline bool give_keepl(WMPOOL *pool, char *a) {
  char *b = a - 8;
  uint32_t sz = ((word *)b)[0];
  if (sz - 1 < 256) {
    give_small(pool, b, sz);
    return true;
  }
  if (sz - 257 < 4096 - 256 && !(sz & 255) && vm_runs_give(pool, b, sz)) {
    pool->inuse -= (int32_t)sz;
    return true;
  }
  return false;
}

extern "C" void vmfree_kibbles(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  char *a = (char *)addr;
  if (__builtin_expect(length - 1 < 256 && (uintptr_t)a > 1 && !((flags | pool->flags) & WM_KEEPL) &&
                           !(vm_g()->dbgsw & VMD_SCANFREES), 1)) {
    if (pool->mutex) free_small_locked(pool, a, length);
    else give_small(pool, a, length);
    return;
  }
  if (length - 257 < 4096 - 256 && (uintptr_t)a > 1 && !((flags | pool->flags) & WM_KEEPL) &&
      !pool->mutex && !(vm_g()->dbgsw & VMD_SCANFREES)) {
    // Into the run cache, without the slow path's frame.
    uint32_t sz = (length + 255) & ~255u;
    if (vm_runs_give(pool, a, sz)) {
      pool->inuse -= (int32_t)sz;
      return;
    }
  } else if ((uintptr_t)a > 1 && ((flags | pool->flags) & WM_KEEPL) && !pool->mutex &&
             !(vm_g()->dbgsw & VMD_SCANFREES)) {
    if (give_keepl(pool, a)) return;
  }
  free_slow(pool, a, length, flags);
}

__attribute__((noinline)) static void free_slow(WMPOOL *pool, char *a, uint32_t length,
                                                uint32_t flags) {
  if ((uintptr_t)a <= 1) return;
  uint32_t f = flags | pool->flags;
  VM_GCB *g = vm_g();
  vm_plock(pool);
  bool check = !pool->debug && (g->dbgsw & VMD_SCANFREES);
  if (f & WM_KEEPL) {
    a -= 8;
    // A header lying in free storage is a second free: freeing wrote over
    // it, so its size cannot be trusted.
    if (check) {
      vm_runs_drain(pool);
      if (vm_chain_covers(pool->chain, qw(a))) {
        vm_punlock(pool);
        vm_badfree(pool, VM_MSG_OVERLAP);
        return;
      }
    }
    length = ((word *)a)[0];
  }
  if (length == 0) length = 1;
  uint32_t sz;
  if (length <= 256) {
    if (check && !vm_in_puddle(pool, a)) {
      vm_punlock(pool);
      vm_badfree(pool, VM_MSG_NOTINPOOL);
      return;
    }
    int k = vm_klog(length);
    sz = 16u << k;
    push(pool, k, a);
    pool->kibbytes += sz;
  } else {
    sz = vm_round(length, 256);
    // A freed run is never known to be zero, whatever flags the call had.
    // A checked free sees every free run on the chain, the cached ones too.
    if (check) {
      vm_runs_drain(pool);
      vvmcfre(pool, a, sz, 0);
    } else if (!vm_runs_give(pool, a, sz)) {
      vvmcput(&pool->chain, a, sz, 0);
    }
  }
  pool->inuse -= (int32_t)sz;
  vm_punlock(pool);
}

// A length-keeping block that grows to nsz bytes (header included, at most
// 4,096) when its kibble list or the run cache has one at hand: the same
// roads the pool's allocate and free entries take for it (the new block
// first, then the old one back by its header), without their two calls and
// their tests of what the caller already knows. Null when neither has a
// block of that size; the caller then goes through the entries.
extern "C" void *vm_keepl_move(WMPOOL *pool, char *old, uint32_t osz, uint32_t nsz, bool copy,
                               uint32_t flags) {
  char *a = (char *)take_keepl(pool, nsz);
  if (!a) return nullptr;
  if (copy) memcpy(a, old, osz - 8);
  if ((vm_g()->dbgsw & VMD_SCANFREES) || !give_keepl(pool, old)) free_slow(pool, old, osz - 8, flags);
  return a;
}

// A block of class k onto its list (an in-place cut); the kibble bytes follow.
extern "C" void vm_kibble_push(WMPOOL *pool, int k, char *a) {
  push(pool, k, a);
  pool->kibbytes += 16u << k;
}
