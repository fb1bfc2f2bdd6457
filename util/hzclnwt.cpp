// hzclnwt: a task is being deleted: its waits for children leave the wait
// table (their records are on its stack).
#include "hzlocal.h"

extern "C" int hzclnwt(word seq) {
  HZ_STATE *st = hz_state();
  for (int i = 0; i < HZ_NWAIT; i++)
    if (st->waitTable[i] && st->waitTable[i]->seq == (int32_t)seq) st->waitTable[i] = nullptr;
  return 0;
}
