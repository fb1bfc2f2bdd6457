// A run environment's next sibling.
#include "vtlocal.h"

extern "C" WTREB *wtrsib(WTREB *r) { return r ? r->sibling : nullptr; }
