// wrjnlTee: sets the journal that every new line is copied to, giving back
// the one before when asked. A journal is never its own tee.
#include "wrjnl.h"

extern "C" int wrjnlTee(NEVO *jj, NEVO *tee, NEVO **old) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  if (tee == j) return (int)ZN_BADARG;
  wrjnl_lock(j);
  if (old) *old = j->tee;
  j->tee = tee;
  wrjnl_unlock(j);
  return 0;
}
