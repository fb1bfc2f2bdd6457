// hcinitbc: pre-initialisation of the member-engine layer. Its block keeps
// nothing yet that needs a default.
#include "datalib.h"

extern "C" int hcinitbc(void) { return 0; }
