// Initialisation of the utilities.
// Entry point with the result its callers rely on until the subsystem is built.
#include "util.h"

extern "C" int vzinit(void) { return 0; }
