/*
 * Reports success without doing any work or touching any state.
 */
#include "memory.h"

extern "C" wrcode wmglve(void) { return 0; }
