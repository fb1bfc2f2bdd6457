// varthst: runs the reclaim hooks of the selected kinds and returns the OR
// of their results. No component has registered a hook yet, so nothing is
// released.
#include "supervisor.h"

extern "C" uint32_t varthst(uint32_t kind, uint32_t mask) { return 0; }
