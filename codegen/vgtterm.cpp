// End of a task for the code generator: the task runs no stream any more.
#include "vg.h"
#include "tasks.h"

extern "C" wrcode vgtterm(void) {
  WTTCB *t = vt_current();
  if (t) t->cur_root = 0;
  return 0;
}
