// vartcor: the out-of-resources dialogue. Without a display layer there is
// no one to ask, so the resource counts as not obtained.
#include "supervisor.h"

extern "C" uint32_t vartcor(uint32_t kind, uint32_t (*retry)(void *), void *arg) { return 0; }
