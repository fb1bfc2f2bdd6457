// Pool reset: everything handed out is freed at once; the puddles stay.
#include "vm.h"

extern "C" wrcode wmpoolr(WMPOOL *p) {
  if (!vm_live_pool(p)) return WMSBDPID;
  vm_plock(p);
  p->fixfree = 0;
  p->inuse = p->peak = p->rptpeak = 0;
  if (p->debug) vmpoolr_debug(p);
  switch (vm_effective(p)) {
    case WMS_NORMAL:
    case WMS_KIBBLES:
      // The old free lists must be emptied before the puddles go back whole, or the same bytes
      // would be free twice.
      vm_runs_forget(p);
      vm_chain_drop(&p->chain);
      memset(p->kib, 0, sizeof p->kib);
      p->kibbytes = 0;
      for (VMPUDL *d = p->puds.first; d; d = d->next) {
        VM_UNPOISON(d->addr, d->length);
        vvmcput(&p->chain, d->addr, d->length, 0);
      }
      break;
    case WMS_FIXED: {
      // Elements from the start of every puddle, handed out in address order.
      vm_chain_drop(&p->chain);
      VMFREE **tail = &p->fixfree;
      for (VMPUDL *d = p->puds.first; d; d = d->next) {
        VM_UNPOISON(d->addr, d->length);
        // A tail shorter than one element is left out: 100 bytes with elsize 24 give offsets 0,
        // 24, 48 and 72, and 4 bytes stay unused.
        for (uint32_t off = 0; off + p->elsize <= d->length; off += p->elsize) {
          VMFREE *e = (VMFREE *)(d->addr + off);
          *tail = e;
          tail = &e->next;
        }
      }
      *tail = 0;
      break;
    }
    case WMS_NOFREE: {
      VMPUDL *d = p->puds.first;
      // Later puddles count as wholly free once curpudl is back at the first, so each is
      // unpoisoned here; without puddles, left becomes 0.
      for (VMPUDL *x = d; x; x = x->next) VM_UNPOISON(x->addr, x->length);
      p->curpudl = d;
      p->left = d ? d->length : 0;
      break;
    }
    case WMS_ZNM:
      wmpoolr_znm(p);
      break;
    default:
      break;
  }
  vm_punlock(p);
  return 0;
}
