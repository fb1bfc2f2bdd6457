// wztxcm2s: ASCII (28) to the session encoding through the block's
// ASCII-to-session table.
#include "vztx.h"

extern "C" void wztxcm2s(const void *in, int32_t len, void *out, int32_t *outlen) {
  WZTXGCB *b = vztx_gcb();
  WZTXHDL h;
  memset(&h, 0, sizeof h);
  h.flags = 2;
  h.length = len;
  h.from = WZTX_ASCII;
  h.to = b ? b->session : WZTX_LAT1;
  memcpy(h.table, b ? b->ascii2session : identity, 256);
  __wztxtr_sbcs_sbcs(&h, in, len, out, outlen);
}
