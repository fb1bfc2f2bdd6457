// wc_handle: an open handle whose eye-catcher and member block's eye-catcher
// are both in place, else null.
#include "datalib.h"

extern "C" WCLF *wc_handle(const void *p) {
  WCLF *h = qel_block<WCLF>(p, "WCLF");
  if (!h || !qel_block<WCPF>(h->member, "WCPF")) return nullptr;
  return h;
}
