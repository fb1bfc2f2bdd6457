// Installs a buffer scheme's six routines in a handle: in-memory when the
// scheme flags ask for it, sequential under WCDEBUG SEQ (or an open mode
// with bit 0x80 and no WCDEBUG RAND), random otherwise. Also the schemes'
// init and force routines.
#include "vcbuf.h"

namespace {
int force_all(WCLF *h, WCBC *b) {
  WCPF *pf = vc_handle_member(h);
  if (!pf) return (int)WCEBDPTR;
  if (b) return vc_force_it(h, b, WTSEM_SHARED);
  int first = 0;
  for (WCBC *p = pf->agehead; p; p = p->agenext) {
    int rc = vc_force_it(h, p, WTSEM_SHARED | WTSEM_NOWAIT);
    if (rc && !first) first = rc;
  }
  return first;
}
void install(WCLF *h, wc_init_fn i, wc_create_fn c, wc_read_fn r, wc_force_fn f) {
  h->init = i;
  h->create = c;
  h->free = vvc_rand_free_bcbs;
  h->read = r;
  h->force = f;
  h->pick = vvc_pick_bcbs;
}
}  // namespace

extern "C" int vvc_rand_force(WCLF *h, WCBC *b) { return force_all(h, b); }
extern "C" int vvc_seq_force(WCLF *h, WCBC *b) { return force_all(h, b); }
extern "C" int vvc_seq_create_bcbs(WCLF *, int32_t, int32_t *) { return 0; }
extern "C" int vvc_seq_free_bcbs(WCLF *, int32_t *) { return 0; }

extern "C" int vvc_rand_init(WCLF *h) {
  h->pool = h->member->pagepool;
  h->flags |= WCLF_RANDOM;
  h->member->fflags |= WCPF_F_RANDOM;
  return 0;
}
extern "C" int vvc_seq_init(WCLF *h) {
  h->pool = h->member->pagepool;
  h->flags |= WCLF_SEQ;
  h->member->fflags |= WCPF_F_SEQ;
  return 0;
}
extern "C" int vvc_imf_init(WCLF *h) {
  h->pool = h->member->pagepool;
  h->flags |= WCLF_INMEM;
  return 0;
}

extern "C" int hc_buffer_scheme(WCLF *h, word scheme) {
  if (!vc_handle_member(h)) return (int)WCEBDPTR;
  VC_GCB *g = vc_gcb();
  word d = g ? g->dbgbits : 0;
  if (scheme & 1) {
    h->member->fflags |= WCPF_F_IMF;
    install(h, vvc_imf_init, vvc_imf_create_bcbs, vvc_imf_read, vvc_rand_force);
  } else if ((d & VC_DBG_SEQ) || ((h->mode & 0x80) && !(d & VC_DBG_RAND))) {
    install(h, vvc_seq_init, vvc_rand_create_bcbs, vvc_seq_read, vvc_seq_force);
  } else {
    install(h, vvc_rand_init, vvc_rand_create_bcbs, vvc_rand_read, vvc_rand_force);
  }
  return h->init(h);
}
