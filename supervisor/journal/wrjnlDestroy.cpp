// wrjnlDestroy: gives up a journal's registration, its lock and its pool,
// which holds the journal, its name and its pending lines.
#include "wrjnl.h"

extern "C" int wrjnlDestroy(NEVO *jj) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  zn_registry *reg = j->wr ? (zn_registry *)j->wr->registry[1] : nullptr;
  if (j->registered && reg) {
    zn_journal *found = nullptr;
    if (reg->op9(reg, j->regid, &found) == 0) reg->op10(reg, j->regid);
    j->registered = 0;
  }
  zn_pool *pool = j->pool;
  zn_lock *lock = j->lock;
  memset(j->eye, 0, 4);
  memset(j->eye2, 0, 4);
  if (lock) lock->head.destroy(lock);
  pool->head.destroy(pool);
  return 0;
}
