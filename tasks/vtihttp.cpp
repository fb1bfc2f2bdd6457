// Starts the HTTP publishing services on behalf of the kernel task.
#include "vtlocal.h"

extern "C" int vtihttp(void) { return httpStart(vt_tgcb()->kerneltask); }
