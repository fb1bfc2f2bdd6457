/*
 * Always answers 0; it takes no options and changes nothing.
 */
#include "memory.h"

extern "C" wrcode wmopts(void) { return 0; }
