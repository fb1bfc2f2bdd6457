// Expands the host paths of the task manager's path items after configuration.
// The task manager has no path item today, so there is nothing to expand.
#include "tasks.h"

extern "C" void vtfixir(void) {}
