// vqterm: termination of communications access: nothing of its own to end.
#include "supervisor.h"

extern "C" void vqterm(void) {}
