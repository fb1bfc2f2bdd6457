// vuinit: set-up of the display. The display needs no state of its own
// here (the write-string request writes to standard output): it answers 0.
#include "options.h"

extern "C" int vuinit(void) { return 0; }
