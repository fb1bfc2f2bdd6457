// The clock of timer deadlines: milliseconds on the monotonic clock, which
// stepping the time of day does not move, counted from its first reading.
// Tests move it forward through vt_mono_skew_ms.
#include <time.h>
#include "tasks.h"

double vt_mono_skew_ms = 0;

static double raw(void) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

extern "C" double vt_mono_ms(void) {
  static double base = raw();
  return raw() - base + vt_mono_skew_ms;
}
