// The session's output converter: from the library's 32-bit characters,
// the form of journal lines, to the session encoding, in which the lines
// become return-code inserts.
#include "wrint.h"
#include "util.h"

// The session encoding until the encoding table and the transcoding block
// that will own the session's converters exist: ISO 8859-1.
enum : int { WR_SESSION_ENCODING = ZN_ENC_LATIN1 };

// A fresh converter from the kernel library; null without the library or
// its converter service. wrinit asks once; the converter lives as long as
// the library.
void *wr_session_outconv() {
  zn_handle *h = v_global_gcb_anchor ? qp<zn_handle>(gcb_word(GCB_ZNHANDLE)) : nullptr;
  if (!h || !h->ops || !h->ops->converter_create) return nullptr;
  return h->ops->converter_create(h, ZN_ENC_CHAR32, wr_session_encoding());
}

int wr_session_encoding() {
  WZTXGCB *tx = v_global_gcb_anchor ? gcb_ptr<WZTXGCB>(GCB_TXGCB) : nullptr;
  return tx && tx->session > 0 ? tx->session : WR_SESSION_ENCODING;
}
