// wcread: hands out the buffer of page p of an open member through the
// handle's buffer scheme, its user count raised. Pages run from 1 to the
// header's page count (any page on the sequential engines); past that the
// answer is end of file: the quiet 0x801 on a library with sequential
// access, else WCEBDPAG with the page number and member identity.
#include "wcmember.h"

extern "C" int wcread(void *handle, void **buffer, word page, word flags) {
  wtpoll();
  WCLF *h = wc_handle(handle);
  if (!h || !buffer) return WCEBDPTR;
  WCPF *m = h->member;
  vtsfast_get(&m->pagesem);  // exclusive; the general service when held or awaited
  if (m->status & WCPF_S_UNUSABLE) {
    vtsfast_free(&m->pagesem);
    wc_ident_insert(m);
    return WCEFLHGN;
  }
  int32_t p = (int32_t)page;
  int engine = m->library->engine;
  int rc = 0;
  if (engine != 2 && engine != 3 && (p < 1 || !m->header || p > m->header->pagecount)) {
    rc = W_EEOF;
  } else if (h->held >= h->granted + h->extra) {
    rc = WCENOBUF;
  } else if (!h->read) {
    rc = WCENOBUF;
  } else {
    WCBC *b = nullptr;
    rc = h->read(h, &b, p, flags);
    if (rc == 0) {
      b->users++;
      *buffer = b;
    }
  }
  vtsfast_free(&m->pagesem);
  if (wc_masked(rc) == 0x80000801u) {
    if (m->access & 0x10u) return (int)0x801u;
    int32_t pn = p;
    char id[64];
    memcpy(id, m->identity, 64);
    VC_GCB *g = vc_gcb();
    if (g && g->namedisp) g->namedisp(nullptr, id, id);
    wrmksub(2, &pn, 4u, id, 64u);
    return WCEBDPAG;
  }
  return rc;
}
