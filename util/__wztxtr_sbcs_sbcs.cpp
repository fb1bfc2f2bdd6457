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
    // Eight bytes a step: two words read, eight look-ups, two words written.
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint32_t x, y;
      memcpy(&x, s + i, 4);
      memcpy(&y, s + i + 4, 4);
      uint32_t p = t[x & 0xFF] | (uint32_t)t[(x >> 8) & 0xFF] << 8 | (uint32_t)t[(x >> 16) & 0xFF] << 16 |
                   (uint32_t)t[x >> 24] << 24;
      uint32_t q = t[y & 0xFF] | (uint32_t)t[(y >> 8) & 0xFF] << 8 | (uint32_t)t[(y >> 16) & 0xFF] << 16 |
                   (uint32_t)t[y >> 24] << 24;
      memcpy(d + i, &p, 4);
      memcpy(d + i + 4, &q, 4);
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
