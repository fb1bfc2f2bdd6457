// wrjnlStatusToJnl: a new pending line with the status and its text (the
// registry's status text, or with ZN_SEV_TEXT a line already formatted:
// args then point at {text, length}); the lines are passed on when a
// destination is set and the status is copied to the tee.
#include "wrjnl.h"

extern "C" int wrjnlStatusToJnl(NEVO *jj, int severity, int status, const word *args) {
  NEVO *j = wr_journal(jj);
  if (!j) return (int)WRJNL_NOTJNL;
  bool given = (severity & ZN_SEV_TEXT) != 0;
  const zn_char32 *text = given && args ? qp<const zn_char32>(args[0]) : nullptr;
  int32_t textlen = given && args ? (int32_t)args[1] : 0;
  if (given && (textlen < 0 || textlen > WRJNL_MAXTEXT || (textlen && !text))) return (int)ZN_JNL_TOOLONG;
  if (!given && !j->msgreg) return (int)ZN_NOSERVICE;
  WRJNL_LINE *l = wrjnl_line_new(j);
  if (!l) return (int)ZN_NOMEM;
  int n = 0, rc = 0;
  if (given) {
    n = textlen > WRJNL_MAXTEXT - 1 ? WRJNL_MAXTEXT - 1 : textlen;
    if (n) memcpy(l->text, text, (size_t)n * 4);
  } else {
    rc = j->msgreg->format_status(j->msgreg, l->text, WRJNL_MAXTEXT, &n, status, args);
  }
  if (rc) {
    wrjnl_line_free(j, l);
    return rc;
  }
  NEVO *tee;
  rc = wrjnl_post(j, l, wrcode((uint32_t)status), severity, n, &tee);
  if (tee) wrjnl_method(tee, ZN_JNL_STS2JNL)((zn_journal *)tee, severity, status, args);
  return rc;
}
