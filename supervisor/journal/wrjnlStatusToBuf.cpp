// wrjnlStatusToBuf: formats a status's text into the caller's buffer
// through the library's message registry.
#include "wrjnl.h"

extern "C" int wrjnlStatusToBuf(NEVO *jj, zn_char32 *buf, int room, int *len, int status, const word *args) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  if (!j->msgreg) return (int)ZN_NOSERVICE;
  return j->msgreg->format_status(j->msgreg, buf, room, len, status, args);
}
