// wkinit: set-up of the message library. No run environment opens a
// message file on this host: it answers 0 and the built-in texts serve.
#include "options.h"

extern "C" int wkinit(void) { return 0; }
