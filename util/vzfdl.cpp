// vzfdl: store a double into n consecutive doubles.
#include "util.h"

extern "C" void vzfdl(double value, double *p, int32_t n) {
  for (int32_t i = 0; i < n; i++) p[i] = value;
}
