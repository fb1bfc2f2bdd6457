// Random read: a page in the tree is returned as it stands (its age place
// kept); a miss picks one buffer and reads the page into it, deciphering
// through one scratch page for an enciphered member.
#include "vcbuf.h"

extern "C" int vvc_rand_read(WCLF *h, WCBC **out, int32_t page, word flags) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !out) return (int)WCEBDPTR;
  *out = nullptr;
  vtsgt(&pf->treesem, 0);
  if (WCBC *f = vc_find_bcb(pf, page)) {
    vtsfr(&pf->treesem);
    *out = f;
    return 0;
  }
  WCBC *b = nullptr;
  int32_t one = 1;
  int rc = h->pick ? h->pick(h, &b, &one) : vvc_pick_bcbs(h, &b, &one);
  if (rc || !b) {
    vtsfr(&pf->treesem);
    return rc ? rc : (int)WCENOBUF;
  }
  b->chain = nullptr;
  uint32_t P = (uint32_t)pf->pagesize;
  if (b->shared) {
    if (char *own = (char *)vc_take(h->pool, P, WM_NORECL)) {
      vc_release_storage(pf, b);
      b->data = own;
      b->pool = h->pool;
    }
  }
  vtsgt(vc_bsem(b), 0);
  b->page = page;
  b->state |= WCBC_INIO;
  rc = wcbadd(h, b);
  if (b->pin <= 0) WCAGERAND(pf, b);
  vtsfr(&pf->treesem);
  char *scratch = nullptr;
  if (!rc && (pf->fflags & WCPF_F_CIPHER)) {
    scratch = (char *)vc_take(h->pool, P, 0);
    if (!scratch) rc = (int)0x80000803u;
  }
  const HC_ROW *row = vc_row(pf);
  if (!rc) {
    char *data = scratch ? scratch : b->data;
    rc = row && row->read_page ? row->read_page(pf->efile, h, b, &data, page, 1, flags)
                               : (int)WCEIOERR;
  }
  if (!rc && scratch)
    rc = vc_cipher_hook ? vc_cipher_hook(h, page, scratch, b->data, 1) : (int)WCENOCPH;
  b->state &= ~WCBC_INIO;
  if (rc) {
    vtsgt(&pf->treesem, 0);
    vc_drop_page(h, b);
    vtsfr(&pf->treesem);
  }
  vc_give(h->pool, scratch, P);
  vtsfr(vc_bsem(b));
  if (!rc) *out = b;
  return rc;
}
