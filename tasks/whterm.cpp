// Termination of the message queues: no queue is kept, so nothing ends.
#include "tasks.h"

extern "C" void whterm(void) {}
