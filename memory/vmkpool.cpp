// Pool creation.
#include "vm.h"
#include "tasks.h"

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
  bool special = false;
  if (g->znmsw) {
    if (vmkpool_znm(p, vm_round(elsize, 4), flags)) {
      p->strategy = WMS_ZNM;
      special = true;
    }
  } else if (g->nativesw && vmnative_supported()) {
    p->strategy = WMS_NATIVE;
    special = true;
  }
  if (!special && (flags & WM_THRDSAFE)) {
    flags |= WM_NORECL | WM_TSEXTRA;
    if (htprmtxcrt(&p->mutex) != 0 || !p->mutex) {
      p->mutex = 0;
      p->alloc = vmalloc_deleted;
      p->free = vmfree_deleted;
      vm_pool_block_put(p);
      vm_increment_deficit(isa, flags);
      return W_ENOMEM;
    }
    p->cacheset = 1;
  }
  p->mapkind = flags & WM_MAPKIND;
  if (!special) {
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
  } else if (elsize) {
    p->elsize = vm_round(elsize, 4);
  }
  p->flags = flags;
  p->serial = __atomic_add_fetch(&g->poolcnt, 1, __ATOMIC_SEQ_CST);
  // A thread-safe request always lands in the thread-safe ocean.
  if (flags & WM_THRDSAFE) p->ocean = VMO_THRDSAFE;
  else if (flags & WM_HOST) p->ocean = VMO_HOST;
  else if (flags & WM_SYSTEM) p->ocean = VMO_SYSTEM;
  else p->ocean = VMO_TRNSIENT;
  const WMPAIR *tab = g->funcopy ? g->funcopy : local_funptrs;
  p->alloc = tab[p->strategy].alloc;
  p->free = tab[p->strategy].free;
  p->understrat = 0;
  p->saved = tab[WMS_DELETED];
  p->isa = vm_round(isa, VM_DEFMINPUDL);
  p->osa = vm_round(osa, VM_DEFMINPUDL);
  bool ts = (flags & WM_THRDSAFE) != 0;
  if ((g->dbgsw && !ts && !p->mapkind) || (g->protpool && (g->protpool == -1 ||
                                                              (word)g->protpool == p->serial))) {
    vmpoolc_debug(p);
  }
  if (p->isa && !special) {
    uint32_t len = 0, kz = 0;
    VMPUDL *pud = (VMPUDL *)vvmgpudl(p, &len, flags, &kz, plist);
    if (!pud) {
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
  }
  // The list of all pools and the owner's list are shared by threads that
  // use thread-safe pools and by the task world.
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
  *out = p;
  return 0;
}
