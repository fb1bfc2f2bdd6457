// Holds the diagnostic trace until the configuration has been applied.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" void vatrhlt(void) {}
