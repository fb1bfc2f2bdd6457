// vqrterm: communications end of a run environment: an environment holds
// nothing of communications access here, so nothing is released (answers 0).
#include "supervisor.h"

extern "C" int vqrterm(void *reb) { return 0; }
