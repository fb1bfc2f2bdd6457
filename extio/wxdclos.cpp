// wxdclos (wtbl 229): closes a directory, first closing the members still
// open through it, and gives its block back. A block that is not an open
// directory is refused.
#include "vx_small.h"

extern "C" int wxdclos(void *handle) {
  VX_DCB *d = vx_dcb_find(handle);
  if (!d) return (int)WXSBDPTR;
  while (d->members) wxmclos(d->members);
  if (d->fref) d->fref->opens--;
  VX_ANCHOR *a = vx_anchor(d->reb, 0);
  if (a) vx_unlink(a->dcbs, d);
  vx_dcb_give(d);
  return 0;
}
