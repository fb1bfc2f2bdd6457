// wqskidle: ends the socket image's idle routine at shut-down. No idle
// routine is started in this system, so there is nothing to end.
#include "supervisor.h"

extern "C" void wqskidle(void) {}
