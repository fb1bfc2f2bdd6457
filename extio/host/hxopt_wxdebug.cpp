// Option WXDEBUG: words "ASYNCIO" and "NOASYNCIO" set and clear the host
// layer's asynchronous-I/O bit (blocking reads and writes run split).
#include "hxlocal.h"

extern "C" wrcode hxopt_wxdebug(WYR_CALLBACK *cb) {
  HX_GCB *g = hx_gcb();
  const char *v = cb ? qp<const char>(cb->value) : nullptr;
  int32_t n = v ? (int32_t)cb->vlen : 0;
  int32_t i = 0;
  while (i < n) {
    if (v[i] == ' ' || v[i] == ',') {
      i++;
      continue;
    }
    bool no = n - i >= 2 && strncasecmp(v + i, "NO", 2) == 0;
    int32_t k = i + (no ? 2 : 0);
    if (n - k >= 7 && strncasecmp(v + k, "ASYNCIO", 7) == 0 && (n - k == 7 || v[k + 7] == ' ' || v[k + 7] == ',')) {
      if (g) g->ioflags = no ? g->ioflags & ~HX_ASYNCIO : g->ioflags | HX_ASYNCIO;
      i = k + 8;
    } else {
      hx_opt_log(cb, "ERROR:  INVALID WXDEBUG OPTION VALUE: %*s %n", n - i, v + i);
      return WYEBOPVL;
    }
  }
  return 0;
}
