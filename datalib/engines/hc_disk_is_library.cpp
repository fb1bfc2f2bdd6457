// hc_disk_is_library: 0 when the path is a directory; the warning WCWNOLIB
// when it does not exist, WCENATHL without permission, WCEBDPNM when it is
// too long, WCEBDLIB for anything else.
#include "datalib.h"
#include "extio.h"

extern "C" int hc_disk_is_library(const char *path, int32_t len) {
  switch (hx_disk_is_dir(path, len)) {
    case 0: return 0;
    case 2: return WCWNOLIB;
    case 13: return WCENATHL;
    case 4100: return WCEBDPNM;
    default: return WCEBDLIB;
  }
}
