// wtidget: the identity that governs a run environment: the first found on
// it and its ancestors, else on the running task and its ancestors.
#include "wtid.h"

extern "C" wrcode wtidget(WTREB *reb, word unused, zn_identity **out) {
  (void)unused;
  if (!out) return WTENOIDN;
  *out = wtid_govern(reb, v_global_gcb_anchor ? vt_current() : nullptr);
  return *out ? W_RCOK : WTENOIDN;
}
