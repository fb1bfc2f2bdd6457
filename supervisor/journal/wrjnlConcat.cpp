// wrjnlConcat: not offered by these journals.
#include "wrjnl.h"

extern "C" int wrjnlConcat(NEVO *jj, ...) {
  return wr_journal(jj) ? (int)ZN_NOOP : (int)WRJNL_NOTJNL;
}
