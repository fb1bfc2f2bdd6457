// hc_rename_work_library1: a new directory for a work-type libref. For the
// WORK libref itself (0x800 without 0x20000) its owner must be allowed to
// write the WORK path (WCENATHL with the libref); a further work-type
// library (0x20000) first cuts the path to its directory part (WCENOASN
// when that fails). The directory is made by hhc_rename_work_library1.
#include "hcwork.h"

extern "C" int hc_rename_work_library1(WC_LIBREF *lib, char *path, int32_t *len, word flags) {
  if (!path || !len) return WCEBDPNM;
  if ((flags & 0x800u) && !(flags & 0x20000u)) {
    if (htchauth(path, *len, 2, qw(lib ? lib->owner : nullptr)) != 0) {
      char ref[8];
      hc_work_libref(lib, ref);
      wrmksub(1, ref, 8u);
      return WCENATHL;
    }
  }
  if ((flags & 0x20000u) && split_work(path, len) != 0) return WCENOASN;
  return hhc_rename_work_library1(lib, path, len);
}
