// hc_disk_closelib: ends a listing.
#include "datalib.h"
#include "extio.h"

extern "C" int hc_disk_closelib(void *dir, word) {
  if (!dir) return WCEIOERR;
  return hx_disk_closedir(dir) == 0 ? 0 : (int)WCEIOERR;
}
