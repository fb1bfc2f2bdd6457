// wmpinfo: pool statistics into three words: bit 1 the bytes of its
// puddles, bit 2 its free bytes, bit 4 its puddle count.
#include "vm_resolve.h"

extern "C" wrcode wmpinfo(WMPOOL *pool, uint32_t what, uint32_t *out) {
  if (out) out[0] = out[1] = out[2] = 0;
  WMPOOL *p = vm_service_pool(pool);
  if (!p || !out) return WMSBDPID;
  vm_plock(p);
  if (what & WMPI_BYTES)
    for (VMPUDL *u = p->puds.first; u; u = u->next) out[0] += u->length;
  if (what & WMPI_FREE) {
    uint32_t s = vm_effective(p), f = 0;
    if (s == WMS_KIBBLES || s == WMS_FIXED) f = vm_chain_bytes(p->chain);
    if (s == WMS_KIBBLES) f += vm_runs_bytes(p);
    if (s == WMS_KIBBLES)
      for (int k = 0; k < 5; k++)
        for (VMFREE *x = p->kib[k]; x; x = x->next) f += 16u << k;
    if (s == WMS_FIXED)
      for (VMFREE *x = p->fixfree; x; x = x->next) f += p->elsize;
    if (s == WMS_NOFREE && p->curpudl) {
      f = p->left;
      for (VMPUDL *u = p->curpudl->next; u; u = u->next) f += u->length;
    }
    out[1] = f;
  }
  if (what & WMPI_PUDDLES) out[2] = p->pudcount;
  vm_punlock(p);
  return W_RCOK;
}
