// hc_engine_to_idx: the index of an 8-character engine name in hc_engines,
// compared byte for byte; -1 for any other name (blank included).
#include "datalib.h"

extern "C" int hc_engine_to_idx(const char *, int32_t, const char *engine) {
  if (!engine) return -1;
  for (int e = 0; e < VC_NENGINES; e++)
    if (memcmp(engine, hc_engines[e].name, 8) == 0) return e;
  return -1;
}
