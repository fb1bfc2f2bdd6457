// vartrcf: the traces step of the shut-down order. This system writes no
// trace file, so there is nothing to close.
#include "supervisor.h"

extern "C" void vartrcf(void) {}
