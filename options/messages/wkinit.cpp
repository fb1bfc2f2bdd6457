// Initialisation of the message library.
// Entry point with the result its callers rely on until the subsystem is built.
#include "options.h"

extern "C" int wkinit(void) { return 0; }
