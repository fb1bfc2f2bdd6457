// vcterm: termination of data libraries. The member-engine layer ends (the
// WORK locks go); each work-type library that carries the remove-at-end
// flag (a library reset found members in it) has its directory removed
// with everything in it, each other work-type library is time-stamped; the
// WORK path copy is freed and GCB word 21 cleared. Only work-type
// directories, which this process made or took over, are ever removed.
// Library blocks die with their pool.
#include "vcint.h"

extern "C" int vcterm(void) {
  VC_GCB *g = vc_gcb();
  if (g) {
    hcterm();
    for (VC_PDI *p = g->libs; p; p = p->next) {
      if ((p->flags & VC_PREMOVE) && (p->flags & VC_PWORK))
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
