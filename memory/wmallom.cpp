// wmallom: a block of the maximum length, or failing that of the minimum,
// both without reclaim; the length word gets the size obtained.
#include "vm_resolve.h"

extern "C" wrcode wmallom(WMPOOL *pool, void **addr, uint32_t *length, int32_t minimum,
                          int32_t maximum, uint32_t unused, uint32_t flags) {
  (void)unused;
  if (!addr || !length) return WMSBDLEN;
  if (minimum > maximum) return WMSBDLEN;
  WMPOOL *p = vm_service_pool(pool);
  if (!p) return WMSBDPID;
  *addr = nullptr;
  *length = 0;
  uint32_t f = flags | WM_NORECL;
  void *a = p->alloc(p, (uint32_t)maximum, f);
  uint32_t got = (uint32_t)maximum;
  if (!a) {
    a = p->alloc(p, (uint32_t)minimum, f);
    got = (uint32_t)minimum;
  }
  if (!a) return W_ENOMEM;
  *addr = a;
  *length = got;
  return W_RCOK;
}
