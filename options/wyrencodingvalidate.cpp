// wyrencodingvalidate: the validate callback of ENCODING. The value is
// upper-cased; "ASCIIANY", "UTF8" and the long name or label of an
// ASCII-based encoding are accepted and mark ENCODING validated in the
// transcoding block; "UNKNOWN" and "BINARY" are accepted without the mark;
// anything else (an EBCDIC encoding, the empty value) is WYEBOPVX.
#include "wyrnls.h"

extern "C" wrcode wyrencodingvalidate(WYR_CALLBACK *cb) {
  char *v = qp<char>(cb->value);
  int32_t len = v ? (int32_t)cb->vlen : 0;
  for (int32_t i = 0; i < len; i++)
    if (v[i] >= 'a' && v[i] <= 'z') v[i] = (char)(v[i] - 32);
  WZTXGCB *b = vztx_gcb();
  if (wyr_same(v, len, "ASCIIANY") || wyr_same(v, len, "UTF8")) {
    if (b) b->optflags |= 1;
    return 0;
  }
  int32_t e = wyr_encoding_of(v, len);
  if (e >= 0) {
    const WZTX_EINFO *r = vztxerow(vztx_einfo(), e);
    if (!r || !(r->flags & WZTX_FASCII)) return WYEBOPVX;
    if (b) b->optflags |= 1;
    return 0;
  }
  if (wyr_same(v, len, "UNKNOWN") || wyr_same(v, len, "BINARY")) return 0;
  return WYEBOPVX;
}
