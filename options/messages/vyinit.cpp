// vyinit: the print vector's place in the initialisation order; all of its
// set-up is done early (vyinitbc) and after image management (vyinitad).
#include "vy.h"

extern "C" wrcode vyinit(void) { return 0; }
