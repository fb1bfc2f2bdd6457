// wrholds: holds or releases recording on the running task's list, or asks
// whether it is held.
#include "wrint.h"
#include "options.h"

extern "C" int wrholds(int mode) {
  if (mode < 0 || mode > 2) wynever(mode, "WRHOLDS - ILLEGAL ARGUMENT", nullptr);
  WR_TASK *st = wr_state(wr_self());
  if (!st) return 0;
  int old = (int)st->hold;
  if (mode != 2) st->hold = (word)mode;
  return old;
}
