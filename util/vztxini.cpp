// vztxini: default encodings and tables of the transcoding block: session
// ISO 8859-1 (29), COMPILER 28, kernel characters 27, host family 8, the
// built-in transport pair, identity session tables.
#include "vztx.h"

extern "C" void vztxini(void) {
  WZTXGCB *b = vztx_gcb();
  if (!b) return;
  b->kernelenc = WZTX_UTF32LE;
  b->hostfamily = WZTX_HOSTFAMILY;
  memcpy(b->totransport, ascii2ebcdic, 256);
  memcpy(b->fromtransport, ebcdic2ascii, 256);
  b->sessionset = 1;
  b->compat = 0;
  b->compiler = WZTX_ASCII;
  b->sessionkw = b->external = b->session = b->session2 = WZTX_LAT1;
  int32_t host = WZTX_LAT1;
  wzosenc(&host);
  b->hostenc = b->hostenc2 = host;
  b->winpartner = WZTX_WLT1;
  memcpy(b->ascii2session, identity, 256);
  memcpy(b->compiler2session, identity, 256);
  b->identityflag = 1;
  b->asciisession = 1;
}
