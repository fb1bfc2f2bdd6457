// __wztxtr_sbcs_sbcs: the handle routine of two single-byte encodings, one
// look-up in the handle's table a byte, in place when input and output are
// one buffer. Output beyond the room is cut (the need in the handle,
// WZETRUNC), so no byte is written past it.
#include "vztx.h"

extern "C" wrcode __wztxtr_sbcs_sbcs(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (inlen < 0) inlen = 0;
  int32_t room = *outlen > 0 ? *outlen : 0;
  int32_t n = inlen < room ? inlen : room;
  const uint8_t *t = h->table;
  const uint8_t *s = (const uint8_t *)in;
  uint8_t *d = (uint8_t *)out;
  if (d > s && d < s + n) {  // output starts inside the input: back to front
    for (int32_t i = n; i-- > 0;) d[i] = t[s[i]];
  } else {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
      uint8_t a = t[s[i]], b = t[s[i + 1]], c = t[s[i + 2]], e = t[s[i + 3]];
      d[i] = a, d[i + 1] = b, d[i + 2] = c, d[i + 3] = e;
    }
    for (; i < n; i++) d[i] = t[s[i]];
  }
  *outlen = n;
  if (inlen > room) {
    h->length = inlen;
    return WZETRUNC;
  }
  return 0;
}
