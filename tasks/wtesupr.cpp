// Attention suppression on: only system tasks and tasks with a task signal
// pending are eligible.
#include "vtlocal.h"

extern "C" int wtesupr(void) {
  vt_tgcb()->mask = WT_MASK_SUPPRESS;
  return 0;
}
