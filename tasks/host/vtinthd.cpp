// vtinthd (wtbl 153): the interrupt handler hook; nothing to do on this host.
#include "../vtlocal.h"

extern "C" int vtinthd(void) { return 0; }
