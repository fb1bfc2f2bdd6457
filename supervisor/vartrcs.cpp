// vartrcs: the traces step of the initialisation order. This system opens
// no RTRACELOC file, so the step always succeeds (answers 0).
#include "supervisor.h"

extern "C" int vartrcs(void) { return 0; }
