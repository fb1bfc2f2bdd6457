// wmclose: closes a memory file and frees every piece of it; a spilled
// file's WORK member is closed abandoned, so it disappears.
#include "wmfile.h"

extern "C" wrcode wmclose(void *handle) {
  WMHD *h = wm_hd(handle);
  if (!h || !h->reb || !h->reb->pool) return WMEBDHND;
  wrcode rc = wmf_unlink(h);
  if (rc) return rc;
  if (h->mode & WMF_BYTES) {
    rc = h->recfile ? wmclose(h->recfile) : 0;
    memset(h->eye, 0, 4);
    vmfree_handler(h->reb->pool, h, sizeof(WMHD), 0);
    return rc;
  }
  rc = wmf_drop_spill(h);
  if (rc) return rc;
  wmf_free_record_file(h);
  return 0;
}
