// wztxssc: stores the compatibility flag and re-establishes the session
// encoding under it.
#include "vztx.h"

extern "C" wrcode wztxssc(WTREB *env, int32_t flag) {
  WZTXGCB *b = vztx_gcb();
  if (!b) return 0;
  b->compat = flag;
  return wztxsss(env, b->session ? b->session : WZTX_LAT1);
}
