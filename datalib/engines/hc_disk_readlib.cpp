// hc_disk_readlib: the next entry name of a listing (names beginning with
// "." passed over); 0x801 after the last, or on any failure.
#include "datalib.h"
#include "extio.h"

extern "C" int hc_disk_readlib(void *dir, char *name, int32_t *len) {
  int n = 0;
  if (!dir || !name || !len || hx_disk_readdir(dir, name, &n, 0) != 0) return WC_END;
  *len = n;
  return 0;
}
