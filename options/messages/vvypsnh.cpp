// vvypsnh: print-vector writer, format to the log with the caller's run
// environment as handle (the supervisor's log does not need it).
#include "vy.h"

extern "C" int32_t vvypsnh(void *handle, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int32_t n = vy_logv(format, wzstlen(format), VY_ARGS(ap));
  va_end(ap);
  return n;
}
