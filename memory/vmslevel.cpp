/*
 * Defines vmslevel as an empty routine: calling it changes nothing.
 */
#include "memory.h"

extern "C" void vmslevel(void) {}
