// whhook: not provided by this system; it answers the unsupported-service code
// whatever its arguments.
#include "whlocal.h"

extern "C" int whhook(void) { return W_ENOSUP; }
