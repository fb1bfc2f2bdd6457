// hzut2st: a Unix time as a local datetime, with the offset of the current
// local time (the clock is read first, so that the offset is current).
#include "vztime.h"

extern "C" double hzut2st(int32_t unixtime) {
  vz_now n = vz_clock_now();
  return (double)unixtime - (double)n.offset + VZ_EPOCH1960;
}
