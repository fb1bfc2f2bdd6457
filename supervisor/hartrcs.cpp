// hartrcs: the host's hook at the start of a trace; nothing to start here.
#include "supervisor.h"

extern "C" int hartrcs(void) { return 0; }
