// hc_is_it_a_wrk_lck: 1 when a file name is the WORK lock file (base name
// "qel" and extension "lck", each exactly three characters), else 0.
#include "hcwork.h"

extern "C" int hc_is_it_a_wrk_lck(const char *name, int32_t len) {
  if (!name || len <= 0) return 0;
  char base[4], ext[4];
  int blen = (int)sizeof base, elen = (int)sizeof ext;
  if (hx_split_path(name, len, nullptr, nullptr, base, &blen, ext, &elen) != 0) return 0;
  return blen == 3 && elen == 3 && !memcmp(base, HC_LCK_NAME, 3) && !memcmp(ext, HC_LCK_EXT, 3) ? 1 : 0;
}
