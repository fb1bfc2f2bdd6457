// Pool deletion.
#include "vm.h"
#include "tasks.h"

extern "C" wrcode wmpoold(WMPOOL *p) {
  if (!p) return 0;
  if (qp<WMPOOL>(gcb_word(GCB_HEAP)) == p || p->alloc == vmalloc_wmheap) return WMSBDPID;
  // A deleted pool is refused before its mutex word is looked at: that
  // mutex was destroyed by the first deletion.
  if (p->strategy == WMS_DELETED) return WMSBDPID;
  word mtx = p->mutex;
  if (mtx) htprmtxlck(mtx);
  if (p->strategy == WMS_DELETED) {
    if (mtx) htprmtxulk(mtx);
    return WMSBDPID;
  }
  VM_GCB *g = vm_gcb();
  WMPLIST *plist = vm_pool_plist(p);
  // Lock order: the pool's own mutex, then the memory mutex.
  vm_mlock();
  if (p->oprev) qp<WMPOOL>(p->oprev)->onext = p->onext;
  else if (plist && plist->first == qw(p)) plist->first = p->onext;
  if (p->onext) qp<WMPOOL>(p->onext)->oprev = p->oprev;
  if (p->prev) qp<WMPOOL>(p->prev)->next = p->next;
  else if (g->pools == qw(p)) g->pools = p->next;
  if (p->next) qp<WMPOOL>(p->next)->prev = p->prev;
  p->next = p->prev = p->onext = p->oprev = 0;
  vm_munlock();
  if (p->debug) vmpoold_debug(p);
  vm_release_puddles(p, plist);
  if (p->strategy == WMS_ZNM) wmpoold_znm(p);
  p->strategy = WMS_DELETED;
  p->understrat = 0;
  p->alloc = vmalloc_deleted;
  p->free = vmfree_deleted;
  p->fixfree = 0;
  vm_chain_drop(&p->chain);
  memset(p->kib, 0, sizeof p->kib);
  p->curpudl = 0;
  p->pudfirst = VM_DELETED_MARK;
  p->mutex = 0;
  if (mtx) {
    htprmtxulk(mtx);
    htprmtxdel(mtx);
  }
  vm_pool_block_put(p);
  return 0;
}
