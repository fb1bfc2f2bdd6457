// hc_make_tmp_mname: a temporary member name, "#tf" and four digits of a
// process-wide counter (1 to 9,999, then 1 again), whose file does not exist
// in the library yet. The search ends after every one of the 9,999 names
// was tried: WCENOLNM.
#include <stdio.h>
#include "datalib.h"
#include "extio.h"

namespace {
int hc_tmp_counter = 1;
}

extern "C" int hc_make_tmp_mname(VC_PDI *pdi, char *name, int32_t *namelen, const char *ext,
                                 int32_t extlen, char **path, int32_t *pathlen) {
  if (!pdi || !name || !namelen || !path || !pathlen) return WCEBDPTR;
  for (int tries = 0; tries < 9999; tries++) {
    char n[9];
    snprintf(n, sizeof n, "#tf%04d ", hc_tmp_counter);
    memcpy(name, n, 8);
    *namelen = 7;
    if (++hc_tmp_counter > 9999) hc_tmp_counter = 1;
    int rc = hc_build_path(pdi->path, pdi->pathlen, name, 7, ext, extlen, path, pathlen, nullptr,
                           nullptr);
    if (rc) return rc;
    if (hx_disk_access(*path, *pathlen, 1) != 0) return 0;
  }
  return WCENOLNM;
}
