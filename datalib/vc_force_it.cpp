// Writes one modified buffer through the member's engine; mode 2 waits for
// the buffer's semaphore, mode 3 passes over a busy buffer.
#include "vcbuf.h"

vc_cipher_fn vc_cipher_hook = nullptr;

extern "C" int vc_force_it(WCLF *h, WCBC *b, word mode) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !vc_bcb(b)) return (int)WCEBDPTR;
  if (!(b->state & WCBC_MODIFIED)) return 0;
  int rc = vtsgt(vc_bsem(b), mode);
  // A busy buffer counts as success but keeps its modified flag, so a later force can still write
  // it.
  if ((wrcode)rc == WTSEMBSY) return 0;
  pf->iocount++;
  char *data = b->data, *scratch = nullptr;
  uint32_t plen = (uint32_t)pf->pagesize;
  // The cipher hook gets a scratch page for its output, and that page is written in place of the
  // buffer's own; with no hook set the answer is WCENOCPH.
  if (pf->fflags & WCPF_F_CIPHER) {
    scratch = (char *)vc_take(h->pool, plen, 0x4);
    if (!scratch) {
      vtsfr(vc_bsem(b));
      return (int)0x80000803u;
    }
    rc = vc_cipher_hook ? vc_cipher_hook(h, b->page, b->data, scratch, 0) : (int)WCENOCPH;
    if (rc) {
      b->state &= ~WCBC_MODIFIED;
      pf->fflags |= WCPF_F_WFAIL;
      vc_give(h->pool, scratch, plen);
      vtsfr(vc_bsem(b));
      return rc;
    }
    data = scratch;
  }
  const HC_ROW *row = vc_row(pf);
  rc = row && row->write ? row->write(pf->efile, b, data, b->page, 1) : (int)WCEIOERR;
  // After a failed write a buffer without users gives its page up: lookups no longer find it, and
  // its block goes to the head of the age list.
  if (rc && b->users == 0) {
    vc_drop_page(h, b);
    b->state &= ~WCBC_MODIFIED;
  } else {
    pf->fflags |= WCPF_F_WRITTEN;
    b->state &= ~WCBC_MODIFIED;
  }
  if (rc && ((word)rc & 0x803fffffu) == (word)WCENATHM) wrmksub(2, pf->identity, 64u, "", 1u);
  vc_give(h->pool, scratch, plen);
  vtsfr(vc_bsem(b));
  return rc;
}
