// Termination of the utilities: the UUID state and the texts of the
// environment list go back to their pools.
#include "util.h"

extern "C" void vzterm(void) {
  wzuutrm();
  vzosend();
}
