// Signal configuration of the kernel library: the handler array of the
// calling thread, the thread that receives asynchronous signals, and the
// library's own configuration routine.
#include "supervisor.h"

extern "C" int zntSetSignalHandlers(void *array) {
  zn_handle *h = qk_handle();
  if (h && h->ops->key_set) h->ops->key_set(h, 1, array);
  return 0;
}

extern "C" int zntSetAsyncThreadId(zn_thread *t) {
  zn_handle *h = qk_handle();
  if (h && h->ops->signals_async_thread) h->ops->signals_async_thread(h, t, 0);
  return 0;
}

extern "C" int zntClearAsyncThreadid(void) {
  zn_handle *h = qk_handle();
  if (h && h->ops->signals_async_thread) h->ops->signals_async_thread(h, nullptr, 1);
  return 0;
}

extern "C" int zntConfigureSignals(int a, int b) {
  zn_handle *h = qk_handle();
  if (!h || !h->ops->signals_configure) return (int)ZN_NOSERVICE;
  return h->ops->signals_configure(h, a, b);
}
