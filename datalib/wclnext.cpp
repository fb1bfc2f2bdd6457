// wclnext (wtbl 27): the walk over the chain of libraries, newest first:
// from 0 the first block, else the block's successor; after the last the
// pointer becomes 0 and the answer is the end code 0x801.
#include "datalib.h"

extern "C" int wclnext(VC_PDI **pdi) {
  if (!pdi) return WCEBDPTR;
  VC_GCB *g = vc_gcb();
  if (!*pdi) {
    *pdi = g ? g->libs : nullptr;
  } else {
    VC_PDI *p = vc_pdi(*pdi);
    if (!p) return WCEBDPTR;
    *pdi = p->next;
  }
  return *pdi ? 0 : (int)WC_END;
}
