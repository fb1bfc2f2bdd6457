// vvypsstr: print-vector writer, a zero-terminated format into the caller's buffer.
#include "vy.h"

extern "C" int32_t vvypsstr(char *out, int32_t room, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int32_t n = fmt(out, room, format, wzstlen(format), VY_ARGS(ap));
  va_end(ap);
  return n;
}
