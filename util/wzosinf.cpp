// wzosinf: a copy of the host-information block of the utilities block.
// Before the utilities' set-up there is no block: the copy is all zero. The
// user's name is looked up here, the first time the block is read.
#include "util.h"

extern "C" wrcode wzosinf(VZ_HOSTINFO *out) {
  if (!out) return 0;
  VZ_GCB *vz = vz_gcb();
  if (vz) {
    hz_user_fill(vz);
    *out = vz->hostinfo;
  }
  else
    memset(out, 0, sizeof *out);
  return 0;
}
