// vtfpsync (wtbl 377): floating-point synchronisation; nothing to do on
// this host, whose faults are precise.
#include "../vtlocal.h"

extern "C" int vtfpsync(void) { return 0; }
