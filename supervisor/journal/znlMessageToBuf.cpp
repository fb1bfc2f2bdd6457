// znlMessageToBuf: method 4 of any journal, with the rest of the argument
// list as the message's inserts.
#include <stdarg.h>
#include "wrjnl.h"

extern "C" int znlMessageToBuf(zn_journal *j, zn_char32 *buf, int room, int *len, const zn_char32 *msg,
                               int msglen, ...) {
  if (!j || !j->method[ZN_JNL_MSG2BUF - 2]) return (int)WRJNL_NOTJNL;
  va_list ap;
  va_start(ap, msglen);
  int rc = j->method[ZN_JNL_MSG2BUF - 2](j, buf, room, len, msg, msglen, (const word *)ap);
  va_end(ap);
  return rc;
}
