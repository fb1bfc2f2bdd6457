// hiterm: the host image termination hook; nothing to end on this platform.
#include "supervisor.h"

void hiterm(void) {}
