// __wztxtr_sbcs_sbcs: the handle routine of two single-byte encodings, one
// look-up in the handle's table a byte (vztxmap), in place when input and
// output are one buffer, back to front when the output starts inside the
// input. Output beyond the room is cut (the need in the handle,
// WZETRUNC), so no byte is written past it.
#include "vztx.h"

extern "C" wrcode __wztxtr_sbcs_sbcs(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (inlen < 0) inlen = 0;
  int32_t room = *outlen > 0 ? *outlen : 0;
  int32_t n = inlen < room ? inlen : room;
  vztxmap(h->table, nullptr, in, n, out);
  *outlen = n;
  if (inlen > room) {
    h->length = inlen;
    return WZETRUNC;
  }
  return 0;
}
