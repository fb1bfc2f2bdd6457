// vc_memtype_to_idx: the index of an 8-character member type, or -1.
#include "datalib.h"

extern "C" int vc_memtype_to_idx(const char *type) {
  if (!type) return -1;
  for (int k = 0; k < VC_NTYPES; k++)
    if (memcmp(type, hc_memtypes[k], 8) == 0) return k;
  return -1;
}
