// vatrhlt: holds the diagnostic trace until the configuration has been
// applied. This system writes no diagnostic trace, so there is nothing to hold.
#include "supervisor.h"

extern "C" void vatrhlt(void) {}
