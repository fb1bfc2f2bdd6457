// catchtimer: alarm and virtual alarm drive the time slice when the WTDEBUG
// value TS is non-zero. No option sets that value today, so an expiry does
// nothing.
#include "htlocal.h"

extern "C" void catchtimer(int, siginfo_t *, void *) {}
