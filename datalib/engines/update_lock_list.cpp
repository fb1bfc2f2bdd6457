// update_lock_list: adds a WORK lock record (lock-record pool of the
// member-engine block) for an open lock file: its path, its host file block
// and the run environment that owns the libref. The record goes right after
// the first one of the chain, or becomes the first. 0, or 12 when storage
// runs out (or the block has no pool); a path that does not fit the record
// is WCEBDPNM.
#include "hcwork.h"

extern "C" int update_lock_list(WC_LIBREF *lib, void **file, const char *path, int32_t len) {
  HC_GCB *h = hc_gcb();
  if (!h || !h->lockpool) return 12;
  if (!file || !path || len <= 0 || len >= VC_PATHBUF) return WCEBDPNM;
  HC_WRKLCK *r = (HC_WRKLCK *)vmalloc_handler(h->lockpool, sizeof(HC_WRKLCK), WM_ZERO);
  if (!r) return 12;
  memcpy(r->path, path, (size_t)len);
  r->path[len] = 0;
  r->pathlen = len;
  r->file = *file;
  r->owner = lib ? lib->owner : nullptr;
  if (h->worklocks) {
    r->next = h->worklocks->next;
    h->worklocks->next = r;
  } else {
    r->next = nullptr;
    h->worklocks = r;
  }
  return 0;
}
