// vyinit: the print vector's step of the initialisation order; all of its
// set-up is done early and after image management.
#include "vy.h"

extern "C" wrcode vyinit(void) { return 0; }
