// wrjnlConfig: with flag 0x20000 sets the destination journal and passes
// the pending lines to it at once. A journal is never its own destination.
#include "wrjnl.h"

extern "C" int wrjnlConfig(NEVO *jj, int flags, int unused, NEVO *dest) {
  (void)unused;
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  if (!(flags & ZN_JNL_CFG_DEST)) return 0;
  if (dest == j) return (int)ZN_BADARG;
  int rc = 0;
  wrjnl_lock(j);
  j->dest = dest;
  if (dest) rc = wrjnl_flush_it(j);
  wrjnl_unlock(j);
  return rc;
}
