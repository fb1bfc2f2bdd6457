// znlStatusToJnl: method 7 of any journal, with the rest of the argument
// list as the status text's inserts; how failures are reported to a journal.
#include <stdarg.h>
#include "wrjnl.h"

extern "C" int znlStatusToJnl(zn_journal *j, int severity, int status, ...) {
  if (!j || !j->method[ZN_JNL_STS2JNL - 2]) return (int)WRJNL_NOTJNL;
  va_list ap;
  va_start(ap, status);
  int rc = j->method[ZN_JNL_STS2JNL - 2](j, severity, status, (const word *)ap);
  va_end(ap);
  return rc;
}
