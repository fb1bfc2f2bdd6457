// In-memory read: the first miss reads the whole member into the member's
// one storage area with one engine call; from then on the handle reads one
// page a miss (the random scheme). The whole read never asks for more pages
// than the storage holds.
#include "vcbuf.h"

extern "C" int vvc_imf_read(WCLF *h, WCBC **out, int32_t page, word flags) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !out) return (int)WCEBDPTR;
  *out = nullptr;
  vtsgt(&pf->treesem, 0);
  if (WCBC *f = vc_find_bcb(pf, page)) {
    vtsfr(&pf->treesem);
    *out = f;
    return 0;
  }
  VC_SHRBUF *sr = pf->inmem;
  int32_t nb = 0;
  for (WCBC *b = pf->agehead; b; b = b->agenext) nb++;
  if (!sr || nb == 0) {
    vtsfr(&pf->treesem);
    return (int)WCENOBUF;
  }
  uint32_t P = (uint32_t)pf->pagesize;
  // Pages from the one asked for up to the header's count, within storage.
  int64_t want = (int64_t)pf->highest - page + 1;
  int32_t cap = sr->pages < nb ? sr->pages : nb;
  int32_t n = want < 1 ? 1 : want > cap ? cap : (int32_t)want;
  char *scratch = nullptr;
  if (pf->fflags & WCPF_F_CIPHER) {
    scratch = (char *)vc_take(h->pool, P, WM_NORECL);
    if (!scratch) {
      vtsfr(&pf->treesem);
      return (int)0x80000803u;
    }
  }
  // Any buffer in use or in I/O keeps the whole read from running.
  for (WCBC *b = pf->agehead; b; b = b->agenext)
    if (b->users || (b->state & (WCBC_MODIFIED | WCBC_INIO))) {
      vtsfr(&pf->treesem);
      vc_give(h->pool, scratch, P);
      return (int)WCENOBUF;
    }
  WCBC *first = pf->agehead, *b = first;
  int rc = 0;
  for (int32_t k = 0; k < n; k++, b = b->agenext) {
    vtsgt(vc_bsem(b), 0);
    b->page = page + k;
    b->state |= WCBC_INIO;
    b->data = sr->storage + (size_t)k * P;
    b->shared = sr;
    b->chain = k + 1 < n ? b->agenext : nullptr;
    if (!rc) rc = wcbadd(h, b);
  }
  for (WCBC *c = first, *nx; c; c = nx) {
    nx = c->chain;
    if (c->pin <= 0) WCAGERAND(pf, c);
  }
  vtsfr(&pf->treesem);
  const HC_ROW *row = vc_row(pf);
  if (!rc) {
    char *data = sr->storage;
    rc = row && row->read_page ? row->read_page(pf->efile, h, first, &data, page, n, flags)
                               : (int)WCEIOERR;
  }
  if (!rc && scratch) {
    char *base = sr->storage;
    rc = vc_cipher_hook ? vc_cipher_hook(h, page, base, scratch, 1) : (int)WCENOCPH;
    WCBC *c = first->chain;
    for (int32_t k = 1; !rc && k < n; k++, c = c->chain) {
      rc = vc_cipher_hook(h, page + k, base + (size_t)k * P, base + (size_t)(k - 1) * P, 1);
      c->data = base + (size_t)(k - 1) * P;
    }
    if (!rc) {
      memcpy(base + (size_t)(n - 1) * P, scratch, P);
      first->data = base + (size_t)(n - 1) * P;
    }
  }
  vc_give(h->pool, scratch, P);
  if (!rc) {
    for (WCBC *c = first; c; c = c->chain) {
      c->state &= ~WCBC_INIO;
      c->pageflags &= ~WCBC_ENCIPHERED;
      vtsfr(vc_bsem(c));
    }
    h->create = vvc_rand_create_bcbs;
    h->read = vvc_rand_read;
    *out = first;
    return 0;
  }
  vtsgt(&pf->treesem, 0);
  int32_t k = 0;
  for (WCBC *c = first, *nx; c; c = nx, k++) {
    nx = c->chain;
    c->data = sr->storage + (size_t)k * P;
    c->page = 0;
    c->state &= ~WCBC_INIO;
    c->left = c->right = nullptr;
    c->balance = 0;
    c->chain = nullptr;
    vtsfr(vc_bsem(c));
  }
  pf->root = nullptr;
  pf->agefirst = nullptr;
  pf->ageins = pf->agetail;
  vtsfr(&pf->treesem);
  return rc;
}
