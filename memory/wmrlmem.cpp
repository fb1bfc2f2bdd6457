// wmrlmem: a real-memory figure in KB: the quota still available (or the
// host's figure when smaller), plus the free bytes of the available lakes,
// taken at 80 per cent, and capped by REALMEMSIZE (or MEMSIZE when smaller).
#include "vm.h"

extern "C" wrcode wmrlmem(uint32_t *out, void *hostarg) {
  VM_GCB *g = vm_gcb();
  if (!g || !out) return W_ENOMEM;
  uint32_t k = 0;
  if (g->realmem) k = (g->memsize && g->memsize < g->realmem ? g->memsize : g->realmem) / 1024;
  uint32_t h = 0;
  wrcode rc = hmrlmem(&h, hostarg);
  if (rc != W_RCOK) {
    if (!k) {
      *out = 0;
      return rc;
    }
    h = 0;
  }
  double avail = vm_get_availmem();
  double f = h == 0 ? avail : (h < avail ? h : avail);
  for (uint32_t o = 0; o < VMO_COUNT; o++)
    for (VMLAKE *l = g->oceans[o].av.first; l; l = l->next) f += l->free;
  f = f * 0.8 / 1024;
  if (k && k < f) f = k;
  *out = f > 2147483647.0 ? 0x7FFFFFFFu : (uint32_t)f;
  return W_RCOK;
}
