// Termination of the utilities: the UUID state goes back to its pool.
#include "util.h"

extern "C" void vzterm(void) { wzuutrm(); }
