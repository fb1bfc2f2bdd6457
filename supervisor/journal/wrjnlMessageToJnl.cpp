// wrjnlMessageToJnl: formats a message into a new pending line (status
// 0x803FC0CD), passes the lines on when a destination is set and copies the
// message to the tee.
#include "wrjnl.h"

extern "C" int wrjnlMessageToJnl(NEVO *jj, int severity, const zn_char32 *msg, int msglen, const word *args) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  if (msglen > WRJNL_MAXTEXT) return (int)ZN_JNL_TOOLONG;
  if (!j->msgreg) return (int)ZN_NOSERVICE;
  WRJNL_LINE *l = wrjnl_line_new(j);
  if (!l) return (int)ZN_NOMEM;
  int n = 0;
  int rc = j->msgreg->format_message(j->msgreg, l->text, WRJNL_MAXTEXT, &n, msg, msglen, args);
  if (rc) {
    wrjnl_line_free(j, l);
    return rc;
  }
  NEVO *tee;
  rc = wrjnl_post(j, l, ZN_JNL_MESSAGE, severity, n, &tee);
  if (tee) wrjnl_method(tee, ZN_JNL_MSG2JNL)((zn_journal *)tee, severity, msg, msglen, args);
  return rc;
}
