// __wztxtr_catchall: the handle routine of the general transcoder.
#include "vztx.h"

extern "C" wrcode __wztxtr_catchall(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  return vztxtr(h, in, inlen, out, outlen);
}
