// wmpools: the largest block a caller may expect to obtain: what the quota
// still allows (at most MAXMEMQUERY) less 2,048 bytes, or a longer pond of an
// available lake. Every pool is flushed first. A figure that reads negative
// as a signed number (every unlimited setting) becomes 0x7FFFFFFF.
#include "vm.h"

extern "C" wrcode wmpools(uint32_t *out) {
  VM_GCB *g = vm_gcb();
  if (!g || !out) return W_ENOMEM;
  vmflush(0);
  uint32_t a = vm_get_availmem();
  if (g->maxquery < a) a = g->maxquery;
  uint32_t r = a > 2048 ? a - 2048 : 0;
  for (uint32_t o = 0; o < VMO_COUNT; o++)
    for (VMLAKE *k = g->oceans[o].av.first; k; k = k->next) {
      if (k->free <= r) continue;
      for (VMPOND *p = k->pond; p; p = p->next)
        if (p->length > r + 2048) r = p->length - 2048;
    }
  *out = (int32_t)r < 0 ? 0x7FFFFFFFu : r;
  return W_RCOK;
}
