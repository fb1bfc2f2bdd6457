// wrjnlHasData: whether a line is pending.
#include "wrjnl.h"

extern "C" int wrjnlHasData(NEVO *jj) {
  NEVO *j = wr_journal(jj);
  if (!j) return 0;
  wrjnl_lock(j);
  int has = j->first != nullptr;
  wrjnl_unlock(j);
  return has;
}
