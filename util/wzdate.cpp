// wzdate: the local date of the host clock: month 1 to 12, day, four-digit year.
#include <math.h>
#include <time.h>
#include "vztime.h"

extern "C" wrcode wzdate(int32_t *month, int32_t *day, int32_t *year) {
  vz_now n = vz_clock_now();
  time_t tt = (time_t)floor(n.t);
  struct tm tm{};
  localtime_r(&tt, &tm);
  if (month) *month = tm.tm_mon + 1;
  if (day) *day = tm.tm_mday;
  if (year) *year = tm.tm_year + 1900;
  return W_RCOK;
}
