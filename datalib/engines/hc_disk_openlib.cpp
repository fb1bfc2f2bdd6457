// hc_disk_openlib: opens the library's directory for a listing: WCENOLIB
// when it does not exist, WCENATHL without permission, WCEBDLIB when it is
// no directory, WCEIOERR otherwise.
#include "datalib.h"
#include "extio.h"

extern "C" int hc_disk_openlib(WC_LIBREF *lib, void **dir) {
  if (!dir) return WCEBDPTR;
  *dir = nullptr;
  VC_PDI *p = lib ? vc_pdi(lib->library) : nullptr;
  if (!p) return WCENOASN;
  switch (hx_disk_opendir(dir, p->path, p->pathlen)) {
    case 0: return 0;
    case 2: return WCENOLIB;
    case 13: return WCENATHL;
    case 20: return WCEBDLIB;
    default: return WCEIOERR;
  }
}
