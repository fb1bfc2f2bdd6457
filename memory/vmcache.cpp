// Control-block caches: the memory manager's own records (lakes, ponds,
// segments, puddles, pool blocks) are cut from 1,024-byte granules of
// 256 KB chunks and never from the pools they serve. A free record is
// linked through its word 2, so a pool block waiting in the cache keeps the
// deleted pair in its two entry words.
#include "vm.h"

enum : uint32_t { VM_GRANULE = 1024, VM_GRANHDR = 16 };

// The header of a granule, and a remainder of a spare chunk too small for
// one, kept on the abandoned list.
struct VMGRAN {
  VMGRAN *next;
  VMGRAN *self;
  word length;
  word spare;
};
static_assert(sizeof(VMGRAN) == VM_GRANHDR);
struct VMABANDONED {
  VMABANDONED *next;
  word length;
};

// A record on a cache's free list: its word 2 is the link.
struct VMCREC {
  word entry[2];
  VMCREC *link;
};

// The thread-safe caches serve the thread-safe ocean and the puddles of
// thread-safe pools, whose callers hold the memory mutex; the pool-block
// cache serves both kinds of pool and is taken under it too. The ordinary
// caches belong to the task world, which the run token serialises.
static bool caller_holds_mutex(int cache) { return cache == VMC_POOL || cache >= VMC_TSLAKE; }

// A granule from the spare chunk, which every cache shares, mapping a new
// chunk when the spare runs short. The memory mutex is held.
static void install_chunk(VM_GCB *g, void *chunk) {
  g->spare = (char *)chunk;
  g->sparelen = VM_DEFCHUNK;
  vm_get_quota(VM_DEFCHUNK);  // a refused charge does not stop the refill
  vm_raise_peaks();
}

static VMGRAN *take_granule(VM_GCB *g) {
  if (g->sparelen < VM_GRANULE) {
    if (g->sparelen > 11) {
      VMABANDONED *ab = (VMABANDONED *)g->spare;
      ab->next = g->abandoned;
      ab->length = g->sparelen;
      g->abandoned = ab;
    }
    g->spare = nullptr;
    g->sparelen = 0;
    uint32_t kf = 0;
    void *chunk = hmgmem(VM_DEFCHUNK, &kf);
    if (!chunk) return nullptr;
    install_chunk(g, chunk);
  }
  VMGRAN *blk = (VMGRAN *)g->spare;
  g->spare += VM_GRANULE;
  g->sparelen -= VM_GRANULE;
  return blk;
}

extern "C" void *vm_expcache(int cache, uint32_t flags) {
  VM_GCB *g = vm_g();
  VMCACHE *c = &g->cache[cache];
  bool held = caller_holds_mutex(cache);
  if (!held) vm_mlock();
  VMGRAN *blk = take_granule(g);
  if (!held) vm_munlock();
  if (!blk) {
    // The memory thief (flush of free puddles) may give room back; it
    // takes the memory mutex itself, so it runs only for a caller that
    // holds none.
    if (held || (flags & WM_NORECL)) return nullptr;
    uint32_t kf = 0;
    void *chunk = vvmthief(VM_DEFCHUNK, &kf);
    if (!chunk) return nullptr;
    vm_mlock();
    if (g->sparelen < VM_GRANULE) install_chunk(g, chunk);
    else hmfmem(chunk, VM_DEFCHUNK);  // another thread refilled meanwhile
    blk = take_granule(g);
    vm_munlock();
    if (!blk) return nullptr;
  }
  blk->next = c->blocks;
  blk->self = blk;
  blk->length = VM_GRANULE;
  blk->spare = 0;
  c->blocks = blk;
  uint32_t n = (VM_GRANULE - VM_GRANHDR) / c->elsize;
  char *e = (char *)blk + VM_GRANHDR;
  for (uint32_t i = 0; i + 1 < n; i++) {
    vm_cput(cache, e);
    e += c->elsize;
  }
  c->count++;
  return e;
}

extern "C" void *vm_cget(int cache, uint32_t flags) {
  VMCACHE *c = &vm_g()->cache[cache];
  VMCREC *r = c->freelist;
  if (!r) {
    r = (VMCREC *)vm_expcache(cache, flags);
    if (!r) return nullptr;
  } else {
    c->freelist = r->link;
  }
  if (cache == VMC_POOL) {
    // Words 0 and 1 keep the deleted pair until the creation overwrites them.
    memset(&r->link, 0, c->elsize - 8);
  } else {
    memset(r, 0, c->elsize);
  }
  return r;
}

extern "C" void vm_cput(int cache, void *rec) {
  VMCACHE *c = &vm_g()->cache[cache];
  VMCREC *r = (VMCREC *)rec;
  r->link = c->freelist;
  c->freelist = r;
}

// Pool blocks for creation and deletion, under the memory mutex. A refill
// that fails may be retried after a flush, outside the mutex.
extern "C" WMPOOL *vm_pool_block_get(uint32_t flags) {
  vm_mlock();
  WMPOOL *p = (WMPOOL *)vm_cget(VMC_POOL, WM_NORECL);
  vm_munlock();
  if (!p && !(flags & WM_NORECL)) {
    vmflush(0);
    vm_mlock();
    p = (WMPOOL *)vm_cget(VMC_POOL, WM_NORECL);
    vm_munlock();
  }
  return p;
}

extern "C" void vm_pool_block_put(WMPOOL *pool) {
  vm_mlock();
  vm_cput(VMC_POOL, pool);
  vm_munlock();
}
