/*
 * Defines vmtstatl as a stub that does nothing and answers 0.
 */
#include "memory.h"

extern "C" wrcode vmtstatl(void) { return 0; }
