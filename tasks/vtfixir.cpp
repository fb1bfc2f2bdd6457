// Expands the host paths of the task manager's path items after configuration.
// Entry point with the result its callers rely on until the subsystem is built.
#include "tasks.h"

extern "C" void vtfixir(void) {}
