// Termination of the utilities.
// Entry point with the result its callers rely on until the subsystem is built.
#include "util.h"

extern "C" void vzterm(void) {}
