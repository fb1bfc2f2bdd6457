// vuterm: end of the display; it holds nothing to release.
#include "options.h"

extern "C" void vuterm(void) {}
