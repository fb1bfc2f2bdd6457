// 1 when some task is in a long wait (wait flavour 16384), walking the ring
// of all tasks from MAIN.
#include "vtlocal.h"

extern "C" int vt_forev_waits(void) {
  WTTCB *m = vt_tgcb()->maintask, *t = m;
  if (!m) return 0;
  do {
    if (t->waitflavour == 16384) return 1;
    t = t->ringnext;
  } while (t && t != m);
  return 0;
}
