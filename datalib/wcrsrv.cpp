// wcrsrv: appends a page to an open member: a buffer is picked for page
// count + 1, entered in the page tree and handed out with user count 1.
// Write mode 1 writes it at once and forces the file.
#include "wcmember.h"

// Appends a page under the member's page semaphore, held from the first check to the return. The
// tree semaphore is nested inside it for the pick, and the buffer's own semaphore is taken before
// the tree's is released. The page counts move only after every step has succeeded.
extern "C" int wcrsrv(void *handle, void **buffer, word mode) {
  WCLF *h = wc_handle(handle);
  if (!h || !buffer) return WCEBDPTR;
  WCPF *m = h->member;
  vtsgt(&m->pagesem, 0);
  int rc = 0;
  if (m->fflags & WCPF_F_WFAIL) {
    vtsfr(&m->pagesem);
    return WCENOSPC;
  }
  if (m->status & WCPF_S_UNUSABLE) {
    vtsfr(&m->pagesem);
    wc_ident_insert(m);
    return WCEFLHGN;
  }
  if ((h->mode & 0xBu) == WC_INPUT) {
    vtsfr(&m->pagesem);
    wc_ident_empty_inserts(m);
    return WCENATHM;
  }
  if (!h->pick || !m->header) {
    vtsfr(&m->pagesem);
    return WCENOBUF;
  }
  vtsgt(&m->treesem, 0);
  WCBC *b = nullptr;
  int32_t n = 1;
  rc = h->pick(h, &b, &n);
  if (rc || !b) {
    vtsfr(&m->treesem);
    vtsfr(&m->pagesem);
    return rc ? rc : (int)WCENOBUF;
  }
  // A buffer on shared storage drops its reference, and the last one frees the storage and its
  // block. Clearing the data pointer makes the next step allocate a private page.
  if (VC_SHRBUF *s = b->shared) {
    b->shared = nullptr;
    b->data = nullptr;
    if (--s->refs == 0) {
      if (s->storage) vmfree_handler(s->pool, s->storage, (uint32_t)s->length, 0);
      vc_give(vc_gcb()->shrpool, s, sizeof *s);
    }
  }
  if (!b->data) {
    WMPOOL *pool = h->pool ? h->pool : m->pagepool;
    b->data = pool ? (char *)vmalloc_handler(pool, (uint32_t)m->pagesize, 0) : nullptr;
    b->pool = pool;
    if (!b->data) {
      vtsfr(&m->treesem);
      vtsfr(&m->pagesem);
      return W_ENOMEM;
    }
  }
  b->users = 1;
  WTSEM *bs = (WTSEM *)(void *)b->sem;
  vtsgt(bs, 1);
  vtsfr(&m->treesem);
  // With 7 pages in the header the new page is 8; the header still says 7 if a later step fails.
  b->page = m->header->pagecount + 1;
  WCAGERAND(m, b);
  rc = wcbadd(h, b);
  if (rc == 0 && mode == 1) {
    m->iocount++;
    // Released around the force and retaken, so the one release at the end stays balanced.
    vtsfr(bs);
    b->state |= WCBC_MODIFIED;
    rc = h->force ? h->force(h, b) : 0;
    vtsgt(bs, 1);
    const HC_ROW *row = wc_row(m);
    if (rc == 0 && row && row->flush && m->efile) rc = row->flush(m->efile);
    m->epos = -1;
    if (wc_masked(rc) == 0x8000381eu) wc_ident_empty_inserts(m);
  }
  // Even in mode 1 the header is only marked dirty here, not written.
  if (rc == 0) {
    m->highest++;
    m->header->pagecount++;
    m->fflags |= WCPF_F_DIRTY;
  }
  vtsfr(bs);
  vtsfr(&m->pagesem);
  *buffer = b;
  return rc;
}
