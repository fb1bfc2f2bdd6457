// httpStop: stops HTTP publishing when it was started (extension anchor 18
// set); otherwise nothing is loaded.
#include "vi.h"


int httpStop(void) {
  word *anch = gcb_ptr<word>(GCB_EXTANCH);
  if (!anch || anch[EXTANCH_HTTP] == 0) return 0;
  int rc = wiinstl(VI_MHTTP, "qelhtpb ", 1);
  if (rc) return rc;
  wqhstop();
  return 0;
}
