// __wztxtr_copyit: the handle routine of two encodings that need no
// conversion. The same buffer only sets the output length; input that
// overlaps the output otherwise goes through scratch space first; output
// beyond the room is cut, the need left in the handle, WZETRUNC.
#include "vztx.h"

extern "C" wrcode __wztxtr_copyit(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (inlen < 0) inlen = 0;
  if (in == out) {
    *outlen = inlen;
    return 0;
  }
  int32_t room = *outlen > 0 ? *outlen : 0;
  int32_t n = inlen < room ? inlen : room;
  VZTX_SCRATCH s;
  const void *src = in;
  if (vztx_overlap(in, inlen, out, room)) {
    if (!vztx_scratch(&s, h ? h->owner : nullptr, n)) return W_ENOMEM;
    memcpy(s.p, in, (size_t)n);
    src = s.p;
  } else {
    s.p = nullptr;
    s.pool = nullptr;
  }
  memcpy(out, src, (size_t)n);
  vztx_release(&s);
  *outlen = n;
  if (inlen > room) {
    if (h) h->length = inlen;
    return WZETRUNC;
  }
  return 0;
}
