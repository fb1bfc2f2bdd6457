// The option listing of VERBOSE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "options.h"

extern "C" void hyr_verbose(void) {}
