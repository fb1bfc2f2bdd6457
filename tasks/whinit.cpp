// Initialisation of the message queues: no queue is kept, so start-up succeeds.
#include "tasks.h"

extern "C" int whinit(void) { return 0; }
