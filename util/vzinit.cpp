// vzinit: set-up of the utilities block. Its eye-catcher is written, the
// special-missing list becomes the single period, and the host-information
// block takes its defaults and then the host's values. The images of the
// utility and transcoding modules are not installed by this host, so the
// set-up answers 0.
#include "util.h"

extern "C" int vzinit(void) {
  VZ_GCB *vz = v_global_gcb_anchor ? gcb_ptr<VZ_GCB>(GCB_VZGCB) : nullptr;
  if (!vz) return 0;
  memcpy(vz->eye, VZ_GCB_EYE, 8);
  memset(vz->specmiss, 0, sizeof vz->specmiss);
  vz->specmiss[0] = '.';
  vzhidflt(vz);
  hzinit(vz);
  return 0;
}
