// wxmclos (wtbl 244): closes a member opened through wxmopen and frees its
// buffers, its member record and its FCB.
#include "vx_small.h"
#include "options.h"
#include <unistd.h>

extern "C" int wxmclos(void *handle) {
  VX_MCB *m = vx_mcb(handle);
  if (!m || !m->dcb) return (int)WXSBDPTR;
  VX_FCB *fcb = (VX_FCB *)handle;
  VX_DCB *d = m->dcb;
  VX_FCB **pp = &d->members;
  while (*pp && *pp != fcb) pp = &(*pp)->member->dirnext;
  if (*pp) *pp = m->dirnext;
  else {
    word *v = yp_vector();
    if (v && v[0]) ((yp_log_fn)qp<void>(v[0]))("WARNING: wxmclos: member not found in member list.%n");
  }
  VX_ANCHOR *a = vx_anchor(d->reb, 0);
  if (a) vx_unlink(a->fcbs, fcb);
  int rc = ::close(m->fd) != 0 ? (int)WXEIOERR : 0;
  if (d->fref) d->fref->opens--;
  hx_expand_path_free(m->path, m->pathlen, nullptr);
  vmfree_handler(d->pool, m->buffer, (uint32_t)m->bufcap, 0);
  vmfree_handler(d->pool, m, sizeof(VX_MCB), 0);
  vx_fcb_give(fcb);
  return rc;
}
