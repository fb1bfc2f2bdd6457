// Option LPTYPE: a list of "BSD" (lpr) and "SYSV" (lp) words; the last wins.
#include "hxlocal.h"

extern "C" wrcode hxopt_lptype(WYR_CALLBACK *cb) {
  HX_GCB *g = hx_gcb();
  const char *v = cb ? qp<const char>(cb->value) : nullptr;
  int32_t n = v ? (int32_t)cb->vlen : 0;
  int32_t i = 0;
  while (i < n) {
    if (v[i] == ' ' || v[i] == ',') {
      i++;
      continue;
    }
    if (n - i >= 3 && strncasecmp(v + i, "BSD", 3) == 0 && (n - i == 3 || v[i + 3] == ' ' || v[i + 3] == ',')) {
      if (g) g->lpstyle = HX_LP_BSD;
      i += 4;
    } else if (n - i >= 4 && strncasecmp(v + i, "SYSV", 4) == 0 &&
               (n - i == 4 || v[i + 4] == ' ' || v[i + 4] == ',')) {
      if (g) g->lpstyle = HX_LP_SYSV;
      i += 5;
    } else {
      hx_opt_log(cb, "ERROR:  INVALID LPTYPE OPTION VALUE: %*s %n", n - i, v + i);
      hx_opt_log(cb, "ERROR:  -LPTYPE EXPECTS BSD OR SYSV.%*s%n", 0, "");
      return WYEBOPVL;
    }
  }
  return 0;
}
