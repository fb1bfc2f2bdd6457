// The traces step of the shut-down order.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" void vartrcf(void) {}
