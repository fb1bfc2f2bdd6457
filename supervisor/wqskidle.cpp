// Ends the socket image's idle routine at shut-down.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" void wqskidle(void) {}
