// vvypmrsth: print-vector writer, message (component, number) of the
// handle's run environment formatted into the caller's buffer.
#include "vy.h"

extern "C" int32_t vvypmrsth(void *handle, char *out, int32_t room, int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  int32_t n = vy_msgstr(handle, out, room, comp, num, VY_ARGS(ap));
  va_end(ap);
  return n;
}
