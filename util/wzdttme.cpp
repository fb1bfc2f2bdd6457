// wzdttme: the current local datetime.
#include "vztime.h"

extern "C" double wzdttme(void) {
  vz_now n = vz_clock_now();
  return n.t + VZ_EPOCH1960 - (double)n.offset;
}
