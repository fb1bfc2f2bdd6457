// Arms the shutdown timer. No timer guards the shut-down today: nothing is armed.
#include "tasks.h"

extern "C" void htsetshutdown_timeout(void) {}
