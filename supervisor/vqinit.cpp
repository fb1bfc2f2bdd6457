// Initialisation of communications access.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" int vqinit(void) { return 0; }
