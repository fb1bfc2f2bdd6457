// vzutod: the host clock, Unix time in seconds with microsecond resolution,
// or the routine vzclkstb put in its place; the time routines of the
// utilities and the UUIDs read the clock here.
#include <math.h>
#include <time.h>
#include "vztime.h"

double (*vz_clock_stub)(void) = nullptr;

extern "C" double vzutod(void) {
  if (vz_clock_stub) return vz_clock_stub();
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (double)ts.tv_sec + (double)(ts.tv_nsec / 1000) * 1e-6;
}

int32_t vz_offset_at(int64_t t) {
  time_t tt = (time_t)t;
  struct tm tm;
  // The zone is read again, so that the offset follows a change of TZ;
  // localtime_r alone keeps the zone it read first.
  tzset();
  if (!localtime_r(&tt, &tm)) return 0;
  return (int32_t)-tm.tm_gmtoff;
}

vz_now vz_clock_now(void) {
  vz_now n;
  n.t = vzutod();
  n.offset = vz_offset_at((int64_t)floor(n.t));
  if (v_global_gcb_anchor) {
    VZ_GCB *vz = qel_block<VZ_GCB>(gcb_ptr<VZ_GCB>(GCB_VZGCB), VZ_GCB_EYE);
    if (vz) vz->tzoff = n.offset;
  }
  return n;
}
