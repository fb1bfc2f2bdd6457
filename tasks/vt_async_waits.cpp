// 1 when some task waits asynchronously (wait flavour 8192), walking the
// ring of all tasks from MAIN.
#include "vtlocal.h"

extern "C" int vt_async_waits(void) {
  WTTCB *m = vt_tgcb()->maintask, *t = m;
  if (!m) return 0;
  do {
    if (t->waitflavour == 8192) return 1;
    t = t->ringnext;
  } while (t && t != m);
  return 0;
}
