// hcterm: termination of the member-engine layer: the WORK lock records
// are dropped with their pool and the file-system extension is released.
#include "datalib.h"
#include "memory.h"
#include "zn.h"

extern "C" int hcterm(void) {
  HC_GCB *h = hc_gcb();
  if (!h) return 0;
  h->worklocks = nullptr;
  if (h->lockpool) wmpoold(h->lockpool);
  h->lockpool = nullptr;
  if (zn_extension *x = h->znelm) {
    h->znelm = nullptr;
    if (x->head.destroy) x->head.destroy(x);
  }
  return 0;
}
