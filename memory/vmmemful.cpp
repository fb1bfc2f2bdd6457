/*
 * Defines vmmemful as an empty routine: calling it changes nothing.
 */
#include "memory.h"

extern "C" void vmmemful(void) {}
