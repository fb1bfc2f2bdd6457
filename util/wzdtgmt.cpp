// wzdtgmt: the current GMT datetime; east, when given, receives the offset of
// the local time as seconds east of GMT.
#include "vztime.h"

extern "C" double wzdtgmt(double *east) {
  vz_now n = vz_clock_now();
  if (east) *east = -(double)n.offset;
  return n.t + VZ_EPOCH1960;
}
