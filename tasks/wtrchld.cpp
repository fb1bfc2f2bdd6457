// A run environment's first child.
#include "vtlocal.h"

extern "C" WTREB *wtrchld(WTREB *r) { return r ? r->child : nullptr; }
