// wztxtri: opens a translation handle for a pair of encodings. The routine
// is chosen once: the copy when the encodings need no conversion, a cached
// 256-byte table for two single-byte encodings, the transcoding image for
// two multi-byte ones, the general transcoder otherwise. A non-zero length
// becomes the largest output that many input bytes can give (vztxbound).
// Encoding 0 on either side is the session encoding.
#include "vztx.h"
#include "supervisor.h"

extern "C" wrcode wztxtri(WTREB *owner, WZTXHDL **out, int32_t from, int32_t to, int32_t flags, int32_t subst,
                          int32_t length) {
  if (out) *out = nullptr;
  if (!out) return WZEBDSTR;
  WMPOOL *pool = owner ? owner->pool : nullptr;
  if (!pool) return W_ENOMEM;
  WZTXHDL *h = (WZTXHDL *)vmalloc_handler(pool, sizeof(WZTXHDL), WM_ZERO);
  if (!h) return W_ENOMEM;
  h->from = from;
  h->to = to;
  h->owner = owner;
  h->flags = flags;
  h->subst = subst;
  h->length = length;
  const WZTX_EINFO *tr = vztx_row(to);
  if ((flags & 0x1F) == 0) h->subst = tr ? tr->subst : 0x1A;
  else if ((flags & 0x1F) == 1) h->subst = tr ? tr->blank : 0x20;
  wrcode rc = 0;
  int32_t same = wztxsam(from, to);
  // Encoding 0 is the session encoding: the comparison above reads it so;
  // the routine and its tables are chosen, and the handle converts, with the
  // session's own number.
  if (from == 0 || to == 0) {
    WZTXGCB *g = vztx_gcb();
    int32_t session = g && g->cachesize == WZTX_CACHESIZE ? g->session : WZTX_LAT1;
    if (from == 0) h->from = from = session;
    if (to == 0) {
      h->to = to = session;
      tr = vztx_row(to);
      if ((flags & 0x1F) == 0) h->subst = tr ? tr->subst : 0x1A;
      else if ((flags & 0x1F) == 1) h->subst = tr ? tr->blank : 0x20;
    }
  }
  bool table = false;
  if (same == 1 || same == -1) {
    h->routine = __wztxtr_copyit;
  } else {
    int32_t r = vztx_width(from), c = vztx_width(to);
    h->routine = __wztxtr_catchall;
    if (r == WZTX_SBCS && c == WZTX_SBCS) {
      int32_t fallback = 0;
      rc = vztxgtab(from, to, h->table, &fallback);
      if (rc == 0 && !fallback) h->routine = __wztxtr_sbcs_sbcs, table = true;
    } else if ((r == WZTX_STATEFUL || r == WZTX_MBCS) && (c == WZTX_STATEFUL || c == WZTX_MBCS)) {
      h->routine = __wztxtr_mbcs_mbcs;
    }
  }
  if (rc == 0 && same != -1 && h->length != 0) h->length = vztxbound(h->length, from, to, table);
  if (rc == 0) {
    PIDB *pidb = gcb_ptr<PIDB>(GCB_PIDB);
    word reg = 0;
    if (pidb) rc = (wrcode)vir2g(qw((void *)h->routine), &reg, owner, pidb);
  }
  if (rc != 0) {
    vmfree_handler(pool, h, sizeof(WZTXHDL), 0);
    return rc;
  }
  *out = h;
  return 0;
}
