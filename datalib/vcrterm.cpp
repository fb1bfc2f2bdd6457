// vcrterm: the end of a run environment. The member-engine layer frees the
// work locks held for it; then every work-type library (other than WORK)
// that no libref uses any more leaves the chain: its directory is removed
// when it carries the remove-at-end flag, else time-stamped, and its path
// copy and block are freed. Answers the engine layer's result.
#include "vcint.h"

extern "C" int vcrterm(void *reb) {
  int rc = hcrterm(reb);
  VC_GCB *g = vc_gcb();
  if (!g) return rc;
  for (VC_PDI *p = g->libs, *next; p; p = next) {
    next = p->next;
    if (p->lrefs >= 1 || !(p->flags & VC_PWORK) || p == g->work) continue;
    vc_unlink_library(p);
    if (p->flags & VC_PREMOVE)
      vc_remove_library(p);
    else
      vc_timestamp_library(p);
    vc_free_library(p);
  }
  return rc;
}
