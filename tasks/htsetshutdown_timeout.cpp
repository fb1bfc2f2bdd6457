// Arms the shutdown timer.
// Entry point with the result its callers rely on until the subsystem is built.
#include "tasks.h"

extern "C" void htsetshutdown_timeout(void) {}
