// catchtimer: alarm and virtual alarm drive the time slice when the WTDEBUG
// value TS is non-zero. That value is never set (its keyword is not read
// yet), so an expiry does nothing.
#include "htlocal.h"

extern "C" void catchtimer(int, siginfo_t *, void *) {}
