// Wakes the idle task when it waits on its wake-up pipe. Only a waiting idle
// task is woken, so that making a task ready costs no system call otherwise.
// The pipe is non-blocking on both ends: a full pipe already wakes it.
#include <unistd.h>
#include "../vtlocal.h"

extern "C" int htwidle(void) {
  WTTGCB *tg = vt_tgcb();
  if (!tg || !(__atomic_load_n(&tg->flags, __ATOMIC_SEQ_CST) & WTG_IDLEWAIT)) return 0;
  znAtomicAnd(&tg->flags, ~(word)WTG_IDLEWAIT);
  if (tg->wakepipe[1]) {
    char b = 1;
    ssize_t n = write((int)tg->wakepipe[1], &b, 1);
    (void)n;
  }
  return 0;
}
