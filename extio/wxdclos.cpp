// wxdclos: closes a directory, first closing the members still open
// through it, and frees its block. A block that is not an open directory
// is refused.
#include "extio.h"
#include "memory.h"

extern "C" int wxdclos(void *handle) {
  VX_GCB *g = vx_gcb();
  VX_DCB *d = g ? g->dcbs : nullptr;
  while (d && d != handle) d = d->next;
  if (!d) return (int)WXEBDARG;
  while (d->members) wxmclos(d->members);
  if (d->fref) d->fref->opens--;
  if (d->prev) d->prev->next = d->next;
  else g->dcbs = d->next;
  if (d->next) d->next->prev = d->prev;
  vmfree_handler(d->pool, d, sizeof *d, 0);
  return 0;
}
