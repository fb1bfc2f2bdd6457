// Pool deletion.
#include "vm.h"
#include "tasks.h"

extern "C" wrcode wmpoold(WMPOOL *p) {
  if (!p) return 0;
  // A deleted pool is refused before its mutex word is looked at: that
  // mutex was destroyed by the first deletion.
  if (!vm_live_pool(p) || p->alloc == vmalloc_wmheap) return WMSBDPID;
  word mtx = p->mutex;
  if (mtx) htprmtxlck(mtx);
  if (p->strategy == WMS_DELETED) {
    if (mtx) htprmtxulk(mtx);
    return WMSBDPID;
  }
  VM_GCB *g = vm_g();
  WMPLIST *plist = vm_pool_plist(p);
  // Lock order: the pool's own mutex, then the memory mutex.
  vm_mlock();
  if (p->oprev) p->oprev->onext = p->onext;
  else if (plist && plist->first == p) plist->first = p->onext;
  if (p->onext) p->onext->oprev = p->oprev;
  if (p->prev) p->prev->next = p->next;
  else if (g->pools == p) g->pools = p->next;
  if (p->next) p->next->prev = p->prev;
  p->next = p->prev = p->onext = p->oprev = 0;
  vm_munlock();
  if (p->debug) vmpoold_debug(p);
  vm_release_puddles(p, plist);
  vm_trace_pool_end(p);
  if (p->strategy == WMS_ZNM) wmpoold_znm(p);
  p->strategy = WMS_DELETED;
  p->understrat = 0;
  p->alloc = vmalloc_deleted;
  p->free = vmfree_deleted;
  p->fixfree = 0;
  vm_runs_forget(p);
  vm_chain_drop(&p->chain);
  memset(p->kib, 0, sizeof p->kib);
  p->curpudl = 0;
  p->puds.first = vm_deleted_mark();
  p->mutex = 0;
  if (mtx) {
    htprmtxulk(mtx);
    htprmtxdel(mtx);
  }
  vm_pool_block_put(p);
  return 0;
}
