// vvypmlog: print-vector writer, message (component, number) to the log.
#include "vy.h"

extern "C" int32_t vvypmlog(int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  int32_t n = vy_msglog(vy_current_reb(), comp, num, VY_ARGS(ap));
  va_end(ap);
  return n;
}
