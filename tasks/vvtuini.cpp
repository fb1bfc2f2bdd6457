// vvtuini: starts usage accounting at process start. No usage statistics are
// kept today, so nothing is recorded.
#include "tasks.h"

extern "C" void vvtuini(void) {}
