// Internals of the message library shared by its services: the language
// block of a run environment, the session encoding, and the kernel
// library's converters.
#include "options.h"
#include "util.h"

extern "C" WKLANG *wk_find(WTREB *reb) {
  for (WTREB *r = reb; r; r = r->parent) {
    word *slot = wtrslot(r, WTK_MSGLIB);
    WKLANG *lb = slot ? wk_lang(qp<void>(*slot)) : nullptr;
    // A block still being opened serves no reads: its tables are not filled.
    if (lb && lb->seminit) return lb;
    if (r->parent == r) break;
  }
  return nullptr;
}

extern "C" int32_t wk_session(void) {
  WZTXGCB *tx = v_global_gcb_anchor ? gcb_ptr<WZTXGCB>(GCB_TXGCB) : nullptr;
  return tx && tx->session > 0 ? tx->session : ZN_ENC_LATIN1;
}

// Whether text of one encoding needs conversion to be read as another: the
// kernel library's answer (an encoding it does not know needs conversion,
// which then fails cleanly); without that service, when they differ. This
// is the one place that decides it for the library.
extern "C" int wk_needs(int32_t from, int32_t to) {
  if (from == to) return 0;
  zn_handle *h = v_global_gcb_anchor ? qp<zn_handle>(gcb_word(GCB_ZNHANDLE)) : nullptr;
  if (!h || !h->ops || !h->ops->nls_needs_conversion) return 1;
  return h->ops->nls_needs_conversion(h, from, to) != 0;
}

extern "C" zn_converter *wk_convcreate(int32_t from, int32_t to) {
  zn_handle *h = v_global_gcb_anchor ? qp<zn_handle>(gcb_word(GCB_ZNHANDLE)) : nullptr;
  if (!h || !h->ops || !h->ops->converter_create) return nullptr;
  return h->ops->converter_create(h, from, to);
}

extern "C" void wk_convfree(zn_converter *c) {
  if (c && c->head.destroy) c->head.destroy(c);
}
