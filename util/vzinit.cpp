// vzinit: set-up of the utilities. Everything they need was laid out by
// the early set-up (vzinitbc): it answers 0.
#include "util.h"

extern "C" int vzinit(void) { return 0; }
