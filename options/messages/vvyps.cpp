// vvyps: print-vector writer, format to the log.
#include "vy.h"

extern "C" int32_t vvyps(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int32_t n = vy_logv(format, wzstlen(format), VY_ARGS(ap));
  va_end(ap);
  return n;
}
