// hcterm: termination of the member-engine layer: every WORK lock is
// released (its lock file closed and removed) without unlinking, the chain
// cleared, the record pool deleted and the file-system extension released.
#include "datalib.h"
#include "memory.h"
#include "zn.h"

extern "C" int hcterm(void) {
  HC_GCB *h = hc_gcb();
  if (!h) return 0;
  for (HC_WRKLCK *r = h->worklocks, *next; r; r = next) {
    next = r->next;
    hc_free_wrk_lck(r, nullptr, 0, nullptr);
  }
  h->worklocks = nullptr;
  if (h->lockpool) wmpoold(h->lockpool);
  h->lockpool = nullptr;
  if (zn_extension *x = h->znelm) {
    h->znelm = nullptr;
    if (x->head.destroy) x->head.destroy(x);
  }
  return 0;
}
