// vqinit: initialisation of communications access. This system keeps no
// state of communications access in the executable, so there is nothing to
// set up (answers 0).
#include "supervisor.h"

extern "C" int vqinit(void) { return 0; }
