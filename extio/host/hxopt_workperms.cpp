// Option WORKPERMS: "UMASK" keeps the process umask for the WORK library's
// directory (0); otherwise octal permission bits of at most four digits.
#include "hxlocal.h"

extern "C" wrcode hxopt_workperms(WYR_CALLBACK *cb) {
  HX_GCB *g = hx_gcb();
  const char *v = cb ? qp<const char>(cb->value) : nullptr;
  int32_t n = v ? (int32_t)cb->vlen : 0;
  if (n >= 5 && strncasecmp(v, "UMASK", 5) == 0) {
    if (g) g->workperms = 0;
    return 0;
  }
  word bits = 0;
  if (pmoct(v ? v : "", n, &bits) != 0) return WYEBOPVL;
  if (g) g->workperms = bits;
  return 0;
}
