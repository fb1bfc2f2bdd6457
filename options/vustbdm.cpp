// vustbdm: would start the batch driver monitor. The monitor program is not
// part of this system's build, so the start fails: the monitor's failure
// message and W_ESYSER.
#include "vuint.h"

extern "C" wrcode vustbdm(void) {
  yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH);
  if (f) f(nullptr, "Error: BDM failed to start. %n");
  return W_ESYSER;
}
