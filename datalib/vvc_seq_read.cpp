// Sequential read: a miss reads a look-ahead window of pages in one engine
// call into one storage area shared by the window's buffers. The previous
// window's pages lose a pin on each miss and go back to ordinary aging.
#include "vcbuf.h"

namespace {
void age_window(WCLF *h, WCPF *pf) {
  if (h->wincount <= 0) return;
  int64_t last = (int64_t)h->winfirst + h->wincount;
  for (int64_t p = h->winfirst; p <= last; p++) {
    WCBC *b = vc_find_bcb(pf, (int32_t)p);
    if (!b) continue;
    b->pin--;
    if (b->pin < 1) WCAGESEQCLEAN(pf, b);
    if (b->pin < 0) b->pin = 0;
  }
}
}  // namespace

extern "C" int vvc_seq_read(WCLF *h, WCBC **out, int32_t page, word flags) {
  WCPF *pf = vc_handle_member(h);
  VC_GCB *g = vc_gcb();
  if (!pf || !out || !g) return (int)WCEBDPTR;
  *out = nullptr;
  vtsgt(&pf->treesem, 0);
  if (WCBC *f = vc_find_bcb(pf, page)) {
    vtsfr(&pf->treesem);
    *out = f;
    return 0;
  }
  age_window(h, pf);
  int32_t n = h->granted + h->extra - h->held;
  if ((flags & WC_READ_ONE) || n <= 1) {
    n = 1;
  } else {
    int64_t room = (int64_t)pf->highest - page + 1;
    if (room < n) n = room < 1 ? 1 : (int32_t)room;
    for (int32_t k = 1; k < n; k++)
      if (vc_find_bcb(pf, page + k)) {
        n = k;
        break;
      }
  }
  if (n > 64) n = 64;  // the longest window read in one call
  WCBC *chain = nullptr;
  int32_t got = n;
  int rc = h->pick ? h->pick(h, &chain, &got) : vvc_pick_bcbs(h, &chain, &got);
  if (rc || !chain) {
    vtsfr(&pf->treesem);
    return rc ? rc : (int)WCENOBUF;
  }
  n = got;
  // The pick chains newest first; the window runs in list order.
  WCBC *win[64];
  WCBC *rev = nullptr;
  while (chain) {
    WCBC *b = chain;
    chain = b->chain;
    b->chain = rev;
    rev = b;
  }
  int32_t k = 0;
  for (WCBC *b = rev; b; b = b->chain) win[k++] = b;
  uint32_t P = (uint32_t)pf->pagesize;
  VC_SHRBUF *sr = nullptr;
  char *storage = nullptr;
  if (n >= 2) {
    sr = (VC_SHRBUF *)vc_take(g->shrpool, sizeof(VC_SHRBUF), WM_ZERO | WM_NORECL);
    if (sr) {
      storage = (char *)vc_take(h->pool, (uint32_t)((int64_t)n * P), WM_NORECL);
      if (!storage) {
        vc_give(g->shrpool, sr, sizeof(VC_SHRBUF));
        sr = nullptr;
      }
    }
    if (sr) {
      sr->storage = storage;
      sr->pool = h->pool;
      sr->length = (int32_t)((int64_t)n * P);
      sr->pages = n;
    }
  }
  if (n >= 2 && !sr) {
    // No room for the window: the page asked for is read alone.
    for (int32_t i = 0; i < n - 1; i++) {
      WCUNLINK(pf, win[i]);
      WCAGENEW(pf, win[i]);
    }
    win[0] = win[n - 1];
    n = 1;
  }
  if (sr) {
    for (int32_t i = 0; i < n; i++) vc_release_storage(pf, win[i]);
  } else if (!win[0]->data) {
    // A buffer left without storage by an earlier window gets a page of its own.
    win[0]->data = (char *)vc_take(h->pool, P, WM_NORECL);
    win[0]->pool = h->pool;
  }
  char *scratch = nullptr;
  if (pf->fflags & WCPF_F_CIPHER) {
    scratch = (char *)vc_take(h->pool, P, 0);
    if (!scratch) rc = (int)0x80000803u;
  }
  if (!sr && !win[0]->data) rc = (int)0x80000803u;
  int32_t placed = 0;
  if (!rc) {
    for (int32_t i = 0; i < n; i++) {
      WCBC *b = win[i];
      vtsgt(vc_bsem(b), 0);
      b->page = page + i;
      b->state |= WCBC_INIO;
      if (sr) {
        b->shared = sr;
        sr->refs++;
        b->data = storage + (size_t)i * P;
      }
      placed++;
      rc = wcbadd(h, b);
      WCAGELAR(pf, b);
      if (rc) break;
    }
  }
  vtsfr(&pf->treesem);
  const HC_ROW *row = vc_row(pf);
  if (!rc) {
    char *data = sr ? storage : win[0]->data;
    rc = row && row->read_page ? row->read_page(pf->efile, h, win[0], &data, page, n, flags)
                               : (int)WCEIOERR;
  }
  if (!rc && scratch) {
    // One scratch page: page p into the scratch, each later page one slice
    // down, the scratch into the last slice.
    char *base = sr ? storage : win[0]->data;
    rc = vc_cipher_hook ? vc_cipher_hook(h, page, base, scratch, 1) : (int)WCENOCPH;
    for (int32_t i = 1; !rc && i < n; i++) {
      rc = vc_cipher_hook(h, page + i, base + (size_t)i * P, base + (size_t)(i - 1) * P, 1);
      win[i]->data = base + (size_t)(i - 1) * P;
    }
    if (!rc) {
      memcpy(base + (size_t)(n - 1) * P, scratch, P);
      win[0]->data = base + (size_t)(n - 1) * P;
    }
  }
  if (!rc) {
    for (int32_t i = 0; i < n; i++) {
      win[i]->pageflags &= ~WCBC_ENCIPHERED;
      win[i]->state &= ~WCBC_INIO;
      vtsfr(vc_bsem(win[i]));
    }
    h->winfirst = page;
    h->wincount = n;
    vc_give(h->pool, scratch, P);
    *out = win[0];
    return 0;
  }
  vtsgt(&pf->treesem, 0);
  for (int32_t i = 0; i < n; i++) {
    WCBC *b = win[i];
    if (sr && b->shared == sr) b->data = storage + (size_t)i * P;
    b->state &= ~WCBC_INIO;
    if (i < placed) {
      b->pin = 0;
      vtsfr(vc_bsem(b));
    }
    vc_drop_page(h, b);
  }
  vtsfr(&pf->treesem);
  if (sr && sr->refs == 0) {
    sr->refs = 1;
    vc_shr_unref(sr);
  }
  vc_give(h->pool, scratch, P);
  return rc;
}
