// znlStatusToBuf: method 6 of any journal, with the rest of the argument
// list as the status text's inserts.
#include <stdarg.h>
#include "wrjnl.h"

extern "C" int znlStatusToBuf(zn_journal *j, zn_char32 *buf, int room, int *len, int status, ...) {
  if (!j || !j->method[ZN_JNL_STS2BUF - 2]) return (int)WRJNL_NOTJNL;
  va_list ap;
  va_start(ap, status);
  int rc = j->method[ZN_JNL_STS2BUF - 2](j, buf, room, len, status, (const word *)ap);
  va_end(ap);
  return rc;
}
