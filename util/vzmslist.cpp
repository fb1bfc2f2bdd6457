// The special-missing list of the informats: in the utilities block when
// there is one, else in a process default; "." until a list is set.
#include "vzinfmt.h"

namespace {
char vz_default_list[32] = ".";
}

char *vzmslist(void) {
  VZ_GCB *vz = v_global_gcb_anchor ? gcb_ptr<VZ_GCB>(GCB_VZGCB) : nullptr;
  if (!vz) return vz_default_list;
  // Before the utilities have started their block is zero: the default.
  if (!qel_eye_is(vz, VZ_GCB_EYE, 8) && vz->specmiss[0] == 0) return vz_default_list;
  return vz->specmiss;
}

bool vzmsin(int c) {
  const char *l = vzmslist();
  for (int i = 0; i < 31 && l[i]; i++)
    if ((uint8_t)l[i] == (uint8_t)c) return true;
  return false;
}
