// vvytocons: the console writer (print-vector slot 58). The text goes by
// the console routing flags to the log (slot 26) and to the terminal.
#include "vy.h"

extern "C" int32_t vvytocons(const char *format, ...) {
  char buf[YP_LINEBUF];
  va_list ap;
  va_start(ap, format);
  int32_t n = fmt(buf, YP_LINEROOM, format, wzstlen(format), VY_ARGS(ap));
  va_end(ap);
  if (n < 0) return -1;
  word routing = vy_console_routing();
  if (routing & YP_RLOG) {
    // The text is already formatted: it goes on as an insert, so that a '%'
    // in an inserted name cannot be read as a conversion a second time.
    yp_logh_fn log = yp_slot<yp_logh_fn>(YP_SLOGH);
    if (log) log(vy_current_reb(), "%s", buf);
  }
  if (routing & YP_RTERM) writeout(buf, n, YP_TERMINAL);
  return n;
}
