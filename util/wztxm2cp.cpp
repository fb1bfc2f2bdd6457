// wztxm2cp: UTF-16 text (24, 25) to the session's single-byte form (ASCII
// in a multi-byte session) through the general transcoder; an encoding the
// same as ASCII, or any other, is copied byte for byte (as much as fits,
// WZETRUNC when the input is longer than the room).
#include "vztx.h"

extern "C" wrcode wztxm2cp(int32_t from, const void *in, int32_t len, void *out, int32_t *outlen) {
  if (len < 0) len = 0;
  int32_t room = *outlen > 0 ? *outlen : 0;
  VZTX_SCRATCH s;
  s.p = nullptr;
  s.pool = nullptr;
  const void *src = in;
  if (vztx_overlap(in, len, out, room)) {
    if (!vztx_scratch(&s, nullptr, len)) return W_ENOMEM;
    memcpy(s.p, in, (size_t)len);
    src = s.p;
  }
  wrcode rc;
  if (wztxsam(from, WZTX_ASCII) == 0 && (from == WZTX_UTF16BE || from == WZTX_UTF16LE)) {
    WZTXGCB *b = vztx_gcb();
    WZTXHDL h;
    memset(&h, 0, sizeof h);
    h.flags = 2;
    h.subst = 0x1A;
    h.length = len;
    h.from = from;
    h.to = vzdbcs() ? WZTX_ASCII : b ? b->session : WZTX_LAT1;
    h.owner = vztxcenv();
    rc = vztxtr(&h, src, len, out, outlen);
  } else {
    int32_t n = len < room ? len : room;
    memcpy(out, src, (size_t)n);
    *outlen = n;
    rc = len > room ? WZETRUNC : wrcode(0);
  }
  vztx_release(&s);
  return rc;
}
