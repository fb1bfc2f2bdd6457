// wztime: the local time of day: hour, minute, and the local second with the
// fraction of the clock's reading.
#include <math.h>
#include <time.h>
#include "vztime.h"

extern "C" wrcode wztime(int32_t *hour, int32_t *minute, double *seconds) {
  vz_now n = vz_clock_now();
  double whole = floor(n.t);
  time_t tt = (time_t)whole;
  struct tm tm{};
  localtime_r(&tt, &tm);
  if (hour) *hour = tm.tm_hour;
  if (minute) *minute = tm.tm_min;
  if (seconds) *seconds = (double)tm.tm_sec + (n.t - whole);
  return W_RCOK;
}
