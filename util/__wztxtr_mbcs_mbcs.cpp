// __wztxtr_mbcs_mbcs: the handle routine of two multi-byte encodings: the
// transcoding image's conversion (module 21 slot 14) with the handle.
#include "vztx.h"

extern "C" wrcode __wztxtr_mbcs_mbcs(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (!vztx_module(WZTX_MOD)) {
    *outlen = 0;
    return WZENOTBL;
  }
  return vztxcvt(h, in, inlen, out, outlen);
}
