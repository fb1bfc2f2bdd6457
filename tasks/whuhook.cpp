// whuhook: not provided by this system; it answers the unsupported-service code
// whatever its arguments.
#include "whlocal.h"

extern "C" int whuhook(void) { return W_ENOSUP; }
