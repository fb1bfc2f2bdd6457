// wrjnlMessageToBuf: formats a message into the caller's buffer through the
// library's message registry.
#include "wrjnl.h"

extern "C" int wrjnlMessageToBuf(NEVO *jj, zn_char32 *buf, int room, int *len, const zn_char32 *msg,
                                 int msglen, const word *args) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  if (!j->msgreg) return (int)ZN_NOSERVICE;
  return j->msgreg->format_message(j->msgreg, buf, room, len, msg, msglen, args);
}
