// Small pieces the buffer routines share: storage of a buffer, a buffer
// giving up its page, making and freeing buffer blocks.
#include "vcbuf.h"

void vc_shr_unref(VC_SHRBUF *sr) {
  if (!sr || --sr->refs > 0) return;
  VC_GCB *g = vc_gcb();
  vc_give(sr->pool, sr->storage, (uint32_t)sr->length);
  if (g) vc_give(g->shrpool, sr, sizeof(VC_SHRBUF));
}

void vc_release_storage(WCPF *pf, WCBC *b) {
  if (b->shared) {
    VC_SHRBUF *sr = b->shared;
    b->shared = nullptr;
    b->data = nullptr;
    // The in-memory record stays with the member until its last buffer goes.
    if (sr == pf->inmem && sr->refs <= 1) pf->inmem = nullptr;
    vc_shr_unref(sr);
  } else if (b->data) {
    vc_give(b->pool, b->data, (uint32_t)pf->pagesize);
    b->data = nullptr;
  }
}

void vc_drop_page(WCLF *h, WCBC *b) {
  WCPF *pf = h->member;
  if (b->page > 0) vc_tree_del(pf, b);
  b->page = 0;
  vc_age_unlink(pf, b);
  vc_age_new(pf, b);
}

WCBC *vc_new_bcb(WMPOOL *pool, char *data, word flags) {
  VC_GCB *g = vc_gcb();
  WCBC *b = g ? (WCBC *)vc_take(g->bcbpool, sizeof(WCBC), WM_ZERO | flags) : nullptr;
  if (!b) return nullptr;
  memcpy(b->eye, "WCBC", 4);
  b->data = data;
  b->pool = pool;
  wtsini(vc_bsem(b));
  return b;
}

void vc_free_bcb(WCBC *b) {
  VC_GCB *g = vc_gcb();
  b->eye[0] = ' ';
  if (g) vc_give(g->bcbpool, b, sizeof(WCBC));
}
