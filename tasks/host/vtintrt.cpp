// vtintrt (wtbl 154): the interrupt return hook; nothing to do on this host.
#include "../vtlocal.h"

extern "C" int vtintrt(void) { return 0; }
