// The time-slice change hook: nothing to change on this host.
#include "tasks.h"

extern "C" int vtchgsl(void) { return 0; }
