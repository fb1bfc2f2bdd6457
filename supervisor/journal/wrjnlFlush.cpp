// wrjnlFlush: passes the pending lines to the destination, or, without one,
// discards them.
#include "wrjnl.h"

extern "C" int wrjnlFlush(NEVO *jj) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  int rc = 0;
  wrjnl_lock(j);
  if (j->dest) rc = wrjnl_flush_it(j);
  else {
    while (WRJNL_LINE *l = j->first) {
      j->first = l->next;
      wrjnl_line_free(j, l);
    }
    j->last = nullptr;
  }
  wrjnl_unlock(j);
  return rc;
}
