// Termination of the display.
// Entry point with the result its callers rely on until the subsystem is built.
#include "options.h"

extern "C" void vuterm(void) {}
