// varthnc: the reclaim hooks, then one retry when they released something,
// then the out-of-resources dialogue with the same retry.
#include "supervisor.h"

extern "C" uint32_t varthnc(uint32_t kind, uint32_t mask, va_retry_fn retry, void *arg) {
  if (varthst(kind, mask) && retry) {
    uint32_t r = retry(arg);
    if (r) return r;
  }
  return vartcor(kind, retry, arg);
}
