// vc_extension_to_engine: the first engine one of whose extensions equals
// the text exactly (length and bytes), or -1.
#include "datalib.h"

extern "C" int vc_extension_to_engine(const char *ext, int32_t len) {
  if (!ext) return -1;
  for (int e = 0; e < VC_NENGINES; e++) {
    if (hc_engines[e].extlen != len) continue;
    for (int k = 0; k < VC_NTYPES; k++)
      if (memcmp(ext, hc_extensions[e][k], (size_t)len) == 0) return e;
  }
  return -1;
}
