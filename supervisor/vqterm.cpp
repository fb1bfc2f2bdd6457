// Termination of communications access.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" void vqterm(void) {}
