// wctrunc: keeps pages 1 to n of an open member. The file is cut, the
// header written with the new page count (and left dirty), and every buffer
// holding a page above n loses it, unwritten.
#include "wcmember.h"

extern "C" int wctrunc(void *handle, int32_t n) {
  WCLF *h = wc_handle(handle);
  if (!h) return WCEBDPTR;
  WCPF *m = h->member;
  vtsgt(&m->pagesem, 0);
  if (m->status & WCPF_S_UNUSABLE) {
    vtsfr(&m->pagesem);
    wc_ident_insert(m);
    return WCEFLHGN;
  }
  if (!m->header || m->header->pagecount < n || n < 0) {
    vtsfr(&m->pagesem);
    return 0;
  }
  const HC_ROW *row = wc_row(m);
  int rc = 0;
  if (n <= m->extent && row && row->truncate) {
    rc = row->truncate(m->efile, n);
    if (rc) {
      vtsfr(&m->pagesem);
      return rc;
    }
  }
  m->header->pagecount = n;
  m->fflags |= WCPF_F_DIRTY;
  rc = vc_hdr_write(m);
  m->epos = -1;
  m->highest = n;
  vtsgt(&m->treesem, 0);
  for (WCBC *b = m->agehead, *next; b; b = next) {
    next = b->agenext;
    if (b->page <= n) continue;
    WCUNLINK(m, b);
    WCAGENEW(m, b);
    wcbdel(h, b);
    b->page = 0;
    b->state &= ~WCBC_MODIFIED;
  }
  vtsfr(&m->treesem);
  if (wc_masked(rc) == 0x8000381eu) wc_ident_empty_inserts(m);
  vtsfr(&m->pagesem);
  return rc;
}
