// wxmclos: closes a member opened through wxmopen and frees its buffers.
#include "extio.h"
#include "memory.h"
#include "options.h"
#include <unistd.h>

extern "C" int wxmclos(void *handle) {
  VX_MCB *m = vx_mcb(handle);
  if (!m || !m->dcb) return (int)WXEBDARG;
  VX_DCB *d = m->dcb;
  VX_MCB **pp = &d->members;
  while (*pp && *pp != m) pp = &(*pp)->next;
  if (*pp) *pp = m->next;
  else {
    word *v = yp_vector();
    if (v && v[0]) ((yp_log_fn)qp<void>(v[0]))("WARNING: wxmclos: member not found in member list.%n");
  }
  int rc = ::close(m->fd) != 0 ? (int)WXEIOERR : 0;
  if (d->fref) d->fref->opens--;
  WMPOOL *sp = d->pool;
  hx_expand_path_free(m->path, m->pathlen, nullptr);
  vmfree_handler(sp, m->buffer, (uint32_t)m->lrecl, 0);
  memset(m->eye, 0, 8);
  vmfree_handler(sp, m, sizeof *m, 0);
  return rc;
}
