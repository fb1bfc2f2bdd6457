// vxrterm: the end of a run environment for external I/O: the directories
// it still has open are closed (their members with them), and its filerefs
// are released. The anchor lives in the environment's pool and goes with it.
#include "vx_small.h"

extern "C" void vxrterm(void *reb) {
  VX_ANCHOR *a = vx_anchor(reb, 0);
  if (!a) return;
  while (a->dcbs)
    if (wxdclos(a->dcbs) != 0) vx_unlink(a->dcbs, a->dcbs);
  while (a->fcbs)
    if (wxmclos(a->fcbs) != 0) vx_unlink(a->fcbs, a->fcbs);
  for (VX_FILEREF *f = a->frefs, *n; f; f = n) {
    n = f->next;
    f->opens = 0;
    wxdasgn(f->name, reb);
  }
}
