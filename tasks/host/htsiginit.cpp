// Operating-system signal handling of the task world. The handler table and
// the fault roads come with their own step; until then the kernel library's
// defaults stay in force and there is nothing to clean up.
#include "../vtlocal.h"

extern "C" int htsiginit(void) { return 0; }
extern "C" int vtsigcleanup(void) { return 0; }
