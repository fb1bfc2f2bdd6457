// vvtuini: starts usage accounting at process start. Least body until the
// usage statistics are built: nothing is recorded yet.
#include "tasks.h"
extern "C" void vvtuini(void) {}
