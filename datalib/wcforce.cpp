// wcforce: writes one modified buffer, or with none every modified buffer of
// the member, then the header, then forces the file to the medium. A header
// whose write failed stays dirty, so that the last close tries again.
#include "wcmember.h"

extern "C" int wcforce(void *handle, void *buffer) {
  wtpoll();
  WCLF *h = wc_handle(handle);
  if (!h) return WCEBDPTR;
  WCBC *b = buffer ? qel_block<WCBC>(buffer, "WCBC") : nullptr;
  if (buffer && !b) return WCEBDPTR;
  WCPF *m = h->member;
  vtsgt(&m->pagesem, 0);
  int rc = 0;
  if (m->status & WCPF_S_UNUSABLE) {
    wc_ident_insert(m);
    rc = WCEFLHGN;
  } else if ((h->mode & 0xBu) == WC_INPUT) {
    wc_ident_empty_inserts(m);
    rc = WCENATHM;
  } else {
    rc = h->force ? h->force(h, b) : 0;
    if (rc == 0) {
      rc = vc_hdr_write(m);
      if (rc == 0) m->fflags &= ~WCPF_F_DIRTY;
    }
    const HC_ROW *row = wc_row(m);
    if (rc == 0 && row && row->flush && m->efile && !(m->library->flags & VC_PWORK))
      rc = row->flush(m->efile);
    if (wc_masked(rc) == 0x8000381eu) wc_ident_empty_inserts(m);
  }
  vtsfr(&m->pagesem);
  return rc;
}
