// wztxcp2s: the COMPILER encoding to the SESSION encoding through the
// block's COMPILER-to-SESSION table.
#include "vztx.h"

extern "C" void wztxcp2s(const void *in, int32_t len, void *out, int32_t *outlen) {
  WZTXGCB *b = vztx_gcb();
  WZTXHDL h;
  memset(&h, 0, sizeof h);
  h.flags = 2;
  h.length = len;
  h.from = b ? b->compiler : WZTX_ASCII;
  h.to = b ? b->sessionkw : WZTX_LAT1;
  memcpy(h.table, b ? b->compiler2session : identity, 256);
  __wztxtr_sbcs_sbcs(&h, in, len, out, outlen);
}
