// vxrterm: the end of a run environment for external I/O: the directories
// it still has open are closed (their members with them), and the file
// references it assigned are released.
#include "extio.h"

extern "C" void vxrterm(void *reb) {
  VX_GCB *g = vx_gcb();
  if (!g || !reb) return;
  for (VX_DCB *d = g->dcbs, *n; d; d = n) {
    n = d->next;
    if (d->reb == reb) wxdclos(d);
  }
  for (VX_FREF *f = g->frefs, *n; f; f = n) {
    n = f->next;
    if (f->reb == reb && f->opens == 0) wxdasgn(f->name, reb);
  }
}
