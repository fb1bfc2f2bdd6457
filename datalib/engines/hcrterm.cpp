// hcrterm: the end of a run environment for the member-engine layer: the
// WORK locks held for it are released and leave the chain; the locks of
// other environments stay. Always 0.
#include "datalib.h"

extern "C" int hcrterm(void *reb) {
  HC_GCB *h = hc_gcb();
  if (!h) return 0;
  HC_WRKLCK *prev = nullptr;
  for (HC_WRKLCK *r = h->worklocks; r;) {
    HC_WRKLCK *next = r->next;
    if (r->owner == reb)
      hc_free_wrk_lck(r, reb, 1, prev);
    else
      prev = r;
    r = next;
  }
  return 0;
}
