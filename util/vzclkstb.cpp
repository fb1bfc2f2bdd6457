// vzclkstb: puts a routine in the place of the host clock that vzutod reads
// (the tests' fixed clocks); null gives the host clock back.
#include "vztime.h"

extern "C" void vzclkstb(double (*clock)(void)) { vz_clock_stub = clock; }
