// Task end of the message queues: a task that never used them has nothing
// to release.
#include "vtlocal.h"

extern "C" int whtterm(void *task) {
  WTTCB *t = (WTTCB *)task;
  if (t) t->msganchor = 0;
  return 0;
}
