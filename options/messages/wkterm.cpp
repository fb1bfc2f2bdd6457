// wkterm: end of the message library; no message file is open, so there
// is nothing to close.
#include "options.h"

extern "C" void wkterm(void) {}
