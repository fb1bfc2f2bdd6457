// vctterm: the hook for a task that is deleted; its task block lives in its
// heap pool and goes with it.
#include "datalib.h"

extern "C" void vctterm(word) {}
