// hcterm: termination of the member-engine layer; nothing is held yet.
#include "datalib.h"

extern "C" int hcterm(void) { return 0; }
