// Pool reset: everything handed out is freed at once; the puddles stay.
#include "vm.h"

extern "C" wrcode wmpoolr(WMPOOL *p) {
  if (!p) return WMSBDPID;
  if (p->strategy == WMS_DELETED) return WMSBDPID;
  vm_plock(p);
  p->fixfree = 0;
  p->inuse = p->peak = p->rptpeak = 0;
  if (p->debug) vmpoolr_debug(p);
  switch (vm_effective(p)) {
    case WMS_NORMAL:
    case WMS_KIBBLES:
      vm_chain_drop(&p->chain);
      memset(p->kib, 0, sizeof p->kib);
      p->kibbytes = 0;
      for (VMPUDL *d = qp<VMPUDL>(p->pudfirst); d; d = qp<VMPUDL>(d->next)) {
        VM_UNPOISON(qp<void>(d->addr), d->length);
        vvmcput(&p->chain, qp<void>(d->addr), d->length, 0);
      }
      break;
    case WMS_FIXED: {
      // Elements from the start of every puddle, handed out in address order.
      vm_chain_drop(&p->chain);
      word *tail = &p->fixfree;
      for (VMPUDL *d = qp<VMPUDL>(p->pudfirst); d; d = qp<VMPUDL>(d->next)) {
        VM_UNPOISON(qp<void>(d->addr), d->length);
        for (uint32_t off = 0; off + p->elsize <= d->length; off += p->elsize) {
          word e = d->addr + off;
          *tail = e;
          tail = qp<word>(e);
        }
      }
      *tail = 0;
      break;
    }
    case WMS_NOFREE: {
      VMPUDL *d = qp<VMPUDL>(p->pudfirst);
      for (VMPUDL *x = d; x; x = qp<VMPUDL>(x->next)) VM_UNPOISON(qp<void>(x->addr), x->length);
      p->curpudl = qw(d);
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
