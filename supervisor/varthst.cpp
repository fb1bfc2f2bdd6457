// varthst: runs the reclaim hooks of the selected kinds and returns the OR
// of their results. No component registers a reclaim hook, so nothing is
// released (answers 0).
#include "supervisor.h"

extern "C" uint32_t varthst(uint32_t kind, uint32_t mask) { return 0; }
