// vcterm: termination of data libraries. The member-engine layer ends; each
// library that carries the remove-at-end flag has its directory removed,
// each other work-type library is time-stamped; the WORK path copy is freed
// and GCB word 21 cleared. Library blocks die with their pool.
#include "vcint.h"

extern "C" int vcterm(void) {
  VC_GCB *g = vc_gcb();
  if (g) {
    hcterm();
    for (VC_PDI *p = g->libs; p; p = p->next) {
      if (p->flags & VC_PREMOVE)
        vc_remove_library(p);
      else if (p->flags & VC_PWORK)
        vc_timestamp_library(p);
    }
    if (g->workpath) vc_give(vc_gpool(), g->workpath, (uint32_t)g->worklen + 1);
    g->workpath = nullptr;
    g->worklen = 0;
  }
  gcb_word(GCB_VCGCB) = 0;
  return 0;
}
