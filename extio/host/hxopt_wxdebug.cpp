// Option WXDEBUG: words "ASYNCIO" and "NOASYNCIO" set and clear the host
// layer's asynchronous-I/O bit (blocking reads and writes run split).
#include "hxlocal.h"

namespace {
void on(HX_GCB *g) { g->ioflags |= HX_ASYNCIO; }
void off(HX_GCB *g) { g->ioflags &= ~HX_ASYNCIO; }
const HX_OPTWORD wxdebug_words[] = {{"ASYNCIO", 7, on}, {"NOASYNCIO", 9, off}};
}  // namespace

extern "C" wrcode hxopt_wxdebug(WYR_CALLBACK *cb) {
  return hx_opt_words(cb, wxdebug_words, 2, "ERROR:  INVALID WXDEBUG OPTION VALUE: %*s %n", nullptr);
}
