// hcrterm: the end of a run environment for the member-engine layer; no
// work lock is held for an environment yet.
#include "datalib.h"

extern "C" int hcrterm(void *) { return 0; }
