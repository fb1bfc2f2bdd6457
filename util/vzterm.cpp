// vzterm: end of the utilities; they hold nothing to release.
#include "util.h"

extern "C" void vzterm(void) {}
