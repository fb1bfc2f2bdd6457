// hcinit: initialisation of the member-engine layer. No engine needs a
// resource of its own yet.
#include "datalib.h"

extern "C" int hcinit(void) { return 0; }
