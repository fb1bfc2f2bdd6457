// The memory model number.
#include "memory.h"

extern "C" wrcode wmmodel(void) { return 3; }
