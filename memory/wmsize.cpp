// wmsize: the largest block a pool can give: what the quota still allows
// when the pool can grow, or what it holds free already when that is more.
#include "vm_resolve.h"

extern "C" wrcode wmsize(WMPOOL *pool, uint32_t *length) {
  WMPOOL *p = vm_service_pool(pool);
  if (!p) return WMSBDPID;
  if (!length) return WMSBDLEN;
  uint32_t a = 0;
  if (p->osa) wmpools(&a);
  switch (vm_effective(p)) {
    case WMS_FIXED:
      a = p->elsize;
      break;
    case WMS_KIBBLES: {
      if (a < 256) {
        if (p->kib[4]) {
          a = 256;
        } else {
          for (int k = 3; k >= 0; k--)
            if (p->kib[k] && (16u << k) > a) {
              a = 16u << k;
              break;
            }
        }
      }
      uint32_t run = vm_chain_largest(p->chain), cached = vm_runs_largest(p);
      if (run > a) a = run;
      if (cached > a) a = cached;
      break;
    }
    case WMS_NOFREE:
      if (p->curpudl) {
        if (p->left > a) a = p->left;
        for (VMPUDL *u = p->curpudl->next; u; u = u->next)
          if (u->length > a) a = u->length;
      }
      break;
    default:
      break;
  }
  *length = (int32_t)a < 0 ? 0x7FFFFFFFu : a;
  return W_RCOK;
}
