// catchinquery: user signal 1 asks for a traceback inquiry when the WTDEBUG
// keyword qelrep is on. No option sets that keyword today, so the signal
// does nothing.
#include "htlocal.h"

extern "C" void catchinquery(int, siginfo_t *, void *) {}
