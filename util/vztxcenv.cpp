// vztxcenv: the running task's current run environment, null outside the
// task world.
#include "vztx.h"

extern "C" WTREB *vztxcenv(void) {
  if (!v_global_gcb_anchor) return nullptr;
  WTTCB *t = gcb_ptr<WTTCB>(GCB_WTSELF);
  return t ? t->curreb : nullptr;
}
