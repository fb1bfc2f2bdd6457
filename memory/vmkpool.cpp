// Pool creation.
#include "vm.h"
#include "tasks.h"

namespace {

// A kernel pool or a native pool when their switches are on: these
// strategies keep their storage outside the pool's puddles.
bool special_strategy(VM_GCB *g, WMPOOL *p, uint32_t elsize, uint32_t flags) {
  if (g->znmsw) {
    if (!vmkpool_znm(p, vm_round(elsize, 4), flags)) return false;
    p->strategy = WMS_ZNM;
    return true;
  }
  if (g->nativesw && vmnative_supported()) {
    p->strategy = WMS_NATIVE;
    return true;
  }
  return false;
}

// First match wins: an element size without a mapping kind gives fixed
// elements, then nofree, then a mapping kind the mapped strategy; else
// kibbles. Answers the flags with what the strategy adds.
uint32_t choose_strategy(VM_GCB *g, WMPOOL *p, uint32_t elsize, uint32_t flags) {
  if (elsize && !p->mapkind) {
    p->strategy = WMS_FIXED;
    p->elsize = vm_round(elsize < 4 ? 4 : elsize, 4);
  } else if (flags & WM_NOFRE) {
    p->strategy = WMS_NOFREE;
  } else if (p->mapkind) {
    p->strategy = WMS_MMAP;
    flags |= WM_NORECL | WM_TSEXTRA;
  } else {
    p->strategy = g->normalsw ? WMS_NORMAL : WMS_KIBBLES;
  }
  return flags;
}

// A thread-safe request always lands in the thread-safe ocean.
uint32_t choose_ocean(uint32_t flags) {
  if (flags & WM_THRDSAFE) return VMO_THRDSAFE;
  if (flags & WM_HOST) return VMO_HOST;
  if (flags & WM_SYSTEM) return VMO_SYSTEM;
  return VMO_TRNSIENT;
}

bool becomes_debugging(VM_GCB *g, const WMPOOL *p) {
  bool ts = (p->flags & WM_THRDSAFE) != 0;
  if (g->dbgsw && !ts && !p->mapkind) return true;
  return g->protpool && (g->protpool == -1 || (word)g->protpool == p->serial);
}

// The initial puddle, handed to the strategy: the free chain of kibble,
// normal and fixed pools, the current puddle of a nofree pool.
bool first_puddle(WMPOOL *p, uint32_t flags, WMPLIST *plist) {
  uint32_t len = 0, kz = 0;
  VMPUDL *pud = (VMPUDL *)vvmgpudl(p, &len, flags, &kz, plist);
  if (!pud) return false;
  pud->flags |= VMPUDL_INITIAL;
  switch (vm_effective(p)) {
    case WMS_KIBBLES:
    case WMS_NORMAL:
      vvmcput(&p->chain, pud->addr, pud->length, kz);
      break;
    case WMS_FIXED:
      vvmcput(&p->chain, pud->addr, pud->length / p->elsize * p->elsize, kz);
      break;
    case WMS_NOFREE:
      p->curpudl = pud;
      p->left = pud->length;
      break;
    default:
      break;
  }
  return true;
}

// A creation that fails gives the block back with the deleted pair in its
// entry words and counts the request in the task's deficit.
wrcode give_up(WMPOOL *p, uint32_t isa, uint32_t flags) {
  if (p->debug) vmpoold_debug(p);
  if (p->mutex) htprmtxdel(p->mutex);
  p->mutex = 0;
  p->alloc = vmalloc_deleted;
  p->free = vmfree_deleted;
  p->strategy = WMS_DELETED;
  vm_pool_block_put(p);
  vm_increment_deficit(isa, flags);
  return W_ENOMEM;
}

// The list of all pools and the owner's list are shared by threads that
// use thread-safe pools and by the task world.
void link_pool(VM_GCB *g, WMPOOL *p, WMPLIST *plist) {
  vm_mlock();
  p->next = g->pools;
  if (g->pools) g->pools->prev = p;
  g->pools = p;
  if (plist) {
    p->onext = plist->first;
    if (plist->first) plist->first->oprev = p;
    plist->first = p;
  }
  vm_munlock();
}

}  // namespace

extern "C" wrcode vmkpool(WMPOOL **out, uint32_t isa, uint32_t osa, uint32_t flags,
                          WMPLIST *plist, uint32_t elsize) {
  VM_GCB *g = vm_gcb();
  if (!g) return W_ENOMEM;  // no memory manager to take a pool from
  WMPOOL *p = vm_pool_block_get(flags);
  if (!p) {
    vm_increment_deficit(isa, flags);
    return W_ENOMEM;
  }
  memset(p, 0, sizeof *p);
  bool special = special_strategy(g, p, elsize, flags);
  if (!special && (flags & WM_THRDSAFE)) {
    flags |= WM_NORECL | WM_TSEXTRA;
    if (htprmtxcrt(&p->mutex) != 0 || !p->mutex) {
      p->mutex = 0;
      return give_up(p, isa, flags);
    }
    p->cacheset = 1;
  }
  p->mapkind = flags & WM_MAPKIND;
  if (!special) flags = choose_strategy(g, p, elsize, flags);
  else if (elsize) p->elsize = vm_round(elsize, 4);
  p->flags = flags;
  p->serial = __atomic_add_fetch(&g->poolcnt, 1, __ATOMIC_SEQ_CST);
  p->ocean = choose_ocean(flags);
  const WMPAIR *tab = g->funcopy ? g->funcopy : local_funptrs;
  p->alloc = tab[p->strategy].alloc;
  p->free = tab[p->strategy].free;
  p->understrat = 0;
  p->saved = tab[WMS_DELETED];
  p->isa = vm_round(isa, VM_DEFMINPUDL);
  p->osa = vm_round(osa, VM_DEFMINPUDL);
  if (becomes_debugging(g, p)) vmpoolc_debug(p);
  if (p->isa && !special && !first_puddle(p, flags, plist)) return give_up(p, isa, flags);
  link_pool(g, p, plist);
  vm_trace_pool(p);
  *out = p;
  return 0;
}
