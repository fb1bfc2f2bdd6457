// vvypmrlgh: print-vector writer, message (component, number) of the
// handle's run environment to the log.
#include "vy.h"

extern "C" int32_t vvypmrlgh(void *handle, int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  int32_t n = vy_msglog(handle, comp, num, VY_ARGS(ap));
  va_end(ap);
  return n;
}
