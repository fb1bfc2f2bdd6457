// Flushing: pools give back the puddles they no longer use, and lakes that
// become wholly free are unmapped. By strategy: a kibble pool moves up to
// the merge limit of kibbles onto its free chain first and cuts the short
// runs into kibbles again afterwards; a fixed pool moves every free element
// onto the chain and cuts the chain back into elements; a nofree pool gives
// back the puddles after its current one. A pool's initial puddle never goes.
//
// Thread-safe pools are left alone: they may be in use on another thread,
// and a flush reached from inside one of their allocations would take the
// lock the allocation holds.
#include "vm.h"

namespace {

struct carve {
  WMPOOL *pool;
  uint32_t threshold;  // shorter runs cannot hold a puddle
  uint32_t elsize;     // fixed pools: the element size, else 0
  VMPUDL *freed;       // puddles cut out, linked through next
};

// The bytes of a puddle that must be free for it to go: all of it, or for
// a fixed pool up to the end of its last whole element.
uint32_t needed(const carve *c, const VMPUDL *u) {
  return c->elsize ? u->length / c->elsize * c->elsize : u->length;
}

void unlink_puddle(WMPOOL *pool, VMPUDL *u) {
  VMPUDL *prev = nullptr;
  for (VMPUDL *x = pool->puds.first; x; prev = x, x = x->next) {
    if (x != u) continue;
    if (prev) prev->next = u->next; else pool->puds.first = u->next;
    if (pool->puds.last == u) pool->puds.last = prev;
    u->next = nullptr;
    return;
  }
}

void put_back(WMPOOL *pool, char *a, char *end) {
  if (end - a >= (ptrdiff_t)VM_CHAINMIN) vvmcput(&pool->chain, a, (uint32_t)(end - a), 0);
}

// One run of the chain: every puddle (not the initial one) that lies in it
// is cut out, the rest of the run goes back onto the chain.
void carve_run(void *ctx, char *a, uint32_t l) {
  carve *c = (carve *)ctx;
  WMPOOL *pool = c->pool;
  char *end = a + l;
  if (l < c->threshold) {
    put_back(pool, a, end);
    return;
  }
  for (;;) {
    VMPUDL *best = nullptr;
    for (VMPUDL *u = pool->puds.first; u; u = u->next) {
      if (u->flags & VMPUDL_INITIAL) continue;
      if (u->addr < a || u->addr + needed(c, u) > end || needed(c, u) == 0) continue;
      if (!best || u->addr < best->addr) best = u;
    }
    if (!best) break;
    put_back(pool, a, best->addr);
    unlink_puddle(pool, best);
    best->next = c->freed;
    c->freed = best;
    a = best->addr + best->length;
    if (a >= end) return;
  }
  put_back(pool, a, end);
}

// Gives back the puddles that lie wholly in free runs; true when one went.
bool give_back_puddles(WMPOOL *pool, uint32_t elsize) {
  uint32_t threshold = VM_DEFMINPUDL;
  if (elsize) threshold = vm_round(elsize, VM_DEFMINPUDL) - elsize + 1;
  carve c{pool, threshold, elsize, nullptr};
  vm_chain_take_small(&pool->chain, 0xFFFFFFFFu, carve_run, &c);
  bool any = c.freed != nullptr;
  WMPLIST *pl = vm_pool_plist(pool);
  for (VMPUDL *u = c.freed, *nx; u; u = nx) {
    nx = u->next;
    vvmppudl(pool, u, pl);
  }
  return any;
}

// The chain of a fixed pool cut into elements again, from each run's start.
void cut_elements(void *ctx, char *a, uint32_t l) {
  WMPOOL *pool = (WMPOOL *)ctx;
  uint32_t e = pool->elsize;
  for (; l >= e; a += e, l -= e) {
    VMFREE *el = (VMFREE *)a;
    el->next = pool->fixfree;
    pool->fixfree = el;
    VM_POISON(a + 4, e - 4);
  }
}

bool flush_kibbles(WMPOOL *pool) {
  vm_runs_drain(pool);
  vm_kibbles_to_chain(pool, vm_g()->mergelimit, false);
  bool any = give_back_puddles(pool, 0);
  vm_kibbles_recut(pool);
  return any;
}

bool flush_fixed(WMPOOL *pool) {
  uint32_t e = pool->elsize;
  if (e < 4) return false;
  for (VMFREE *el = pool->fixfree, *nx; el; el = nx) {
    VM_UNPOISON(el, e);
    nx = el->next;
    vvmcput(&pool->chain, el, e, 0);
  }
  pool->fixfree = nullptr;
  bool any = give_back_puddles(pool, e);
  vm_chain_take_small(&pool->chain, 0xFFFFFFFFu, cut_elements, pool);
  return any;
}

bool flush_nofree(WMPOOL *pool) {
  VMPUDL *cur = pool->curpudl;
  if (!cur || !cur->next) return false;
  WMPLIST *pl = vm_pool_plist(pool);
  VMPUDL *u = cur->next;
  cur->next = nullptr;
  pool->puds.last = cur;
  while (u) {
    VMPUDL *nx = u->next;
    u->next = nullptr;
    vvmppudl(pool, u, pl);
    u = nx;
  }
  return true;
}

}  // namespace

extern "C" wrcode vmflush_pool(WMPOOL *pool) {
  if (!pool || pool->strategy == WMS_DELETED || pool->mutex) return W_ENOMEM;
  bool any = false;
  switch (vm_effective(pool)) {
    case WMS_KIBBLES: any = flush_kibbles(pool); break;
    case WMS_FIXED: any = flush_fixed(pool); break;
    case WMS_NOFREE: any = flush_nofree(pool); break;
    default: break;  // kernel, native and the others keep what they have
  }
  pool->peak = pool->inuse;
  pool->rptpeak = pool->inuse;
  return any ? W_RCOK : W_ENOMEM;
}

extern "C" wrcode vmflush(uint32_t flags) {
  (void)flags;
  VM_GCB *g = vm_gcb();
  if (!g) return W_ENOMEM;
  bool any = false;
  for (WMPOOL *p = g->pools, *nx; p; p = nx) {
    nx = p->next;
    if (vmflush_pool(p) == W_RCOK) any = true;
  }
  return any ? W_RCOK : W_ENOMEM;
}
