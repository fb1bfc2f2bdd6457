// wztxcod: converts one buffer: a handle owned by the running task's
// current environment is opened, used and closed. Without one (outside the
// task world, or no memory for it) a handle on the stack serves: the copy
// for encodings that need no conversion, else the general transcoder.
#include "vztx.h"

extern "C" wrcode wztxcod(const void *in, int32_t inlen, int32_t from, void *out, int32_t *outlen, int32_t to,
                          int32_t *needed) {
  if (inlen < 0) inlen = 0;
  WZTXHDL *h = nullptr;
  WTREB *env = vztxcenv();
  wrcode rc = env ? wztxtri(env, &h, from, to, 0, 0x1A, inlen) : W_ENOMEM;
  if (rc == 0) {
    rc = h->routine(h, in, inlen, out, outlen);
    if (rc == WZETRUNC && needed) *needed = h->length;
    wztxtrt(h);
    return rc;
  }
  WZTXHDL t;
  memset(&t, 0, sizeof t);
  t.from = from;
  t.to = to;
  t.owner = env;
  t.subst = 0x1A;
  t.length = inlen;
  int32_t same = wztxsam(from, to);
  if (same == 1 || same == -1) {
    rc = __wztxtr_copyit(&t, in, inlen, out, outlen);
  } else {
    const WZTX_EINFO *tr = vztx_row(to);
    t.subst = tr ? tr->subst : 0x1A;
    rc = vztxtr(&t, in, inlen, out, outlen);
  }
  if (rc == WZETRUNC && needed) *needed = t.length;
  return rc;
}
