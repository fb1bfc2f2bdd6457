// The traces step of the initialisation order.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" int vartrcs(void) { return 0; }
