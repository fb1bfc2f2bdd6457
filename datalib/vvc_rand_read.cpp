// Random read: a page in the tree is returned as it stands (its age place
// kept); a miss picks one buffer and reads the page into it, deciphering
// through one scratch page for an enciphered member. The tree/age and the
// buffer's semaphore are exclusive and taken through the task manager's
// fast path (the general services when either is held or awaited).
#include "vcbuf.h"

extern "C" int vvc_rand_read(WCLF *h, WCBC **out, int32_t page, word flags) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !out) return (int)WCEBDPTR;
  *out = nullptr;
  vtsfast_get(&pf->treesem);
  if (WCBC *f = vc_tree_find(pf, page)) {
    vtsfast_free(&pf->treesem);
    *out = f;
    return 0;
  }
  WCBC *b = nullptr;
  int32_t one = 1;
  int rc = h->pick ? h->pick(h, &b, &one) : vvc_pick_bcbs(h, &b, &one);
  if (rc || !b) {
    vtsfast_free(&pf->treesem);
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
  vtsfast_get(vc_bsem(b));
  b->page = page;
  b->state |= WCBC_INIO;
  rc = vc_tree_add(pf, b);
  if (b->pin <= 0) vc_age_rand(pf, b);
  vtsfast_free(&pf->treesem);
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
    vtsfast_get(&pf->treesem);
    vc_drop_page(h, b);
    vtsfast_free(&pf->treesem);
  }
  vc_give(h->pool, scratch, P);
  vtsfast_free(vc_bsem(b));
  if (!rc) *out = b;
  return rc;
}
