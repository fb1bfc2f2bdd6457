// vctinit: the hook for a task that merges; data libraries keep nothing per
// task until a service needs a path buffer (vc_task_block).
#include "datalib.h"

extern "C" void vctinit(void) {}
