// Option LPTYPE: a list of "BSD" (lpr) and "SYSV" (lp) words; the last wins.
#include "hxlocal.h"

namespace {
void bsd(HX_GCB *g) { g->lpstyle = HX_LP_BSD; }
void sysv(HX_GCB *g) { g->lpstyle = HX_LP_SYSV; }
const HX_OPTWORD lptype_words[] = {{"BSD", 3, bsd}, {"SYSV", 4, sysv}};
}  // namespace

extern "C" wrcode hxopt_lptype(WYR_CALLBACK *cb) {
  return hx_opt_words(cb, lptype_words, 2, "ERROR:  INVALID LPTYPE OPTION VALUE: %*s %n",
                      "ERROR:  -LPTYPE EXPECTS BSD OR SYSV.%*s%n");
}
