// A task's current run environment.
#include "vtlocal.h"

extern "C" word wtrcgov(word task) {
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  return qw(t->curreb);
}
