// vvypmstr: print-vector writer, message (component, number) formatted into
// the caller's buffer (room + 1 bytes).
#include "vy.h"

extern "C" int32_t vvypmstr(char *out, int32_t room, int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  int32_t n = vy_msgstr(vy_current_reb(), out, room, comp, num, VY_ARGS(ap));
  va_end(ap);
  return n;
}
