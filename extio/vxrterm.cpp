// vxrterm: the end of a run environment for external I/O: the files it
// still has open are closed (members through wxmclos), then its
// directories (their members with them), and its filerefs are released;
// a cursor entry of an enumeration in its fileref list moves on.
// Each list is walked by taking the next entry before the entry goes. The anchor lives
// in the environment's pool and goes with it.
#include "vx_small.h"

extern "C" void vxrterm(void *reb) {
  VX_ANCHOR *a = vx_anchor(reb, 0);
  if (!a) return;
  for (VX_FCB *f = a->fcbs, *n; f; f = n) {
    n = f->next;
    // Both closes unlink and free the block whatever their answer.
    if (vx_mcb(f)) wxmclos(f);
    else wxclose(f);
  }
  while (a->dcbs)
    if (wxdclos(a->dcbs) != 0) vx_unlink(a->dcbs, a->dcbs);
  // An enumeration's place is cut loose and moves on to the enclosing
  // environments; it is not a fileref to deassign. All of them go first, so
  // that no deassignment moves one along this list meanwhile.
  for (VX_FILEREF *f = a->frefs, *n; f; f = n) {
    n = f->next;
    if (!vx_is_cursor(f)) continue;
    vx_unlink(a->frefs, f);
    vx_move_cltp((VX_CURSOR *)f, (WTREB *)reb);
  }
  for (VX_FILEREF *f = a->frefs, *n; f; f = n) {
    n = f->next;
    f->opens = 0;
    wxdasgn(f->name, reb);
  }
}
