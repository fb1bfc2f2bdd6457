// Initialisation of the message queues.
// Entry point with the result its callers rely on until the subsystem is built.
#include "tasks.h"

extern "C" int whinit(void) { return 0; }
