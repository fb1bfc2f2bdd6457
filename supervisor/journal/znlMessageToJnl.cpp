// znlMessageToJnl: method 5 of any journal, with the rest of the argument
// list as the message's inserts.
#include <stdarg.h>
#include "wrjnl.h"

extern "C" int znlMessageToJnl(zn_journal *j, int severity, const zn_char32 *msg, int msglen, ...) {
  if (!j || !j->method[ZN_JNL_MSG2JNL - 2]) return (int)WRJNL_NOTJNL;
  va_list ap;
  va_start(ap, msglen);
  int rc = j->method[ZN_JNL_MSG2JNL - 2](j, severity, msg, msglen, (const word *)ap);
  va_end(ap);
  return rc;
}
