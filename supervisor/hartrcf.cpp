// hartrcf: the host's hook at the end of a trace; nothing to finish here.
#include "supervisor.h"

extern "C" void hartrcf(void) {}
