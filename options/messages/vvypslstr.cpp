// vvypslstr: print-vector writer, a length-counted format into the caller's buffer.
#include "vy.h"

extern "C" int32_t vvypslstr(void *handle, char *out, int32_t room, const char *format,
                             int32_t flen, ...) {
  va_list ap;
  va_start(ap, flen);
  int32_t n = fmt(out, room, format, flen, VY_ARGS(ap));
  va_end(ap);
  return n;
}
