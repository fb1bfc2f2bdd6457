// The session's output converter: from the library's 32-bit characters,
// the form of journal lines, to the session encoding, in which the lines
// become return-code inserts.
#include "wrint.h"
#include "util.h"

// A fresh converter from the kernel library into the session encoding of
// the transcoding block (ISO 8859-1 until one is set); null without the
// library or its converter service. wrinit asks once; the converter is its
// own (not one of the block's, which a new session encoding replaces) and
// lives as long as the library.
void *wr_session_outconv() {
  zn_handle *h = v_global_gcb_anchor ? qp<zn_handle>(gcb_word(GCB_ZNHANDLE)) : nullptr;
  if (!h || !h->ops || !h->ops->converter_create) return nullptr;
  WZTXGCB *b = vztx_gcb();
  int session = b && b->sessionset && b->session ? b->session : ZN_ENC_LATIN1;
  return h->ops->converter_create(h, ZN_ENC_CHAR32, session);
}
