// vc_ext_to_type_engine: the member type and engine name of the first exact
// match of an extension (engines in index order, types in table order): 0,
// or -1 when there is none.
#include "datalib.h"

extern "C" int vc_ext_to_type_engine(const char *ext, int32_t len, char *type, char *engine) {
  if (!ext) return -1;
  for (int e = 0; e < VC_NENGINES; e++) {
    if (hc_engines[e].extlen != len) continue;
    for (int k = 0; k < VC_NTYPES; k++) {
      if (memcmp(ext, hc_extensions[e][k], (size_t)len) != 0) continue;
      if (type) memcpy(type, hc_memtypes[k], 8);
      if (engine) memcpy(engine, hc_engines[e].name, 8);
      return 0;
    }
  }
  return -1;
}
