// vtsigcleanup: the end of the task world's signal handling. The kernel
// library puts back the actions that were in force before its catchers and
// forgets the thread of asynchronous signals.
#include "../vtlocal.h"

extern "C" int vtsigcleanup(void) {
  zntConfigureSignals(0, ZN_SIG_CLEANUP);
  zntClearAsyncThreadid();
  return 0;
}
