// vt_cntlc_req: answers a selection with the task manager's emulated
// attention response: the response character, upper-cased, is the reply;
// when it is one of the text's choice letters its index is the result.
#include "vuint.h"
#include "tasks.h"

extern "C" wrcode vt_cntlc_req(int32_t kind, const char *text, const char *title, char *reply,
                               int32_t *result) {
  (void)kind;
  (void)title;
  char out[VU_TOTAL + 2 * VU_LINE + 4 * VU_CHOICES + 8];
  char letters[VU_CHOICES];
  int32_t n = 0;
  vu_format_request(0, text, out, (int32_t)sizeof out, letters, &n);
  WTTGCB *tg = vt_tgcb();
  char c = tg ? tg->hs.cntlc.resp : 0;
  if (tg) {
    tg->hs.cntlc.resp = 0;  // the request takes the held response
    if (tg->wtdebug & WTDB_CNTLCV) {
      const WTCNTLC &e = tg->hs.cntlc;
      if (yp_logh_fn w = yp_slot<yp_logh_fn>(YP_SLOGH))
        w(nullptr, "CNTLC RESPONSE=%c INTV=%d INTVCOUNT=%d EBREAK=%d EBREAKC=%d\n", c ? c : ' ', (int)e.intv,
          (int)e.intvcd, (int)e.ebreak, (int)e.remcd);
    }
  }
  if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  if (reply) reply[0] = c;
  if (result) *result = 0;
  for (int32_t i = 0; i < n; i++)
    if (letters[i] == c) {
      if (result) *result = i;
      return 0;
    }
  return VU_EREQUEST;
}
