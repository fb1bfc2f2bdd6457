// hztz: the current time-zone offset, seconds west of GMT.
#include "vztime.h"

extern "C" wrcode hztz(int32_t *offset) {
  vz_now n = vz_clock_now();
  if (offset) *offset = n.offset;
  return W_RCOK;
}
