// hc_free_wrk_lck: releases a WORK lock. With the unlink flag the record
// leaves the chain first: the one behind the previous record when that is
// given, else the record itself or, when none is given, the first record of
// the run environment (nothing to release when no such record is chained).
// The lock file is removed from its directory before it is closed, so that
// its name never stands for a lock another process took in between; the
// close drops the lock. The record goes back to its pool. Always 0.
#include "hcwork.h"

extern "C" int hc_free_wrk_lck(HC_WRKLCK *rec, void *reb, int unlink, HC_WRKLCK *prev) {
  HC_GCB *h = hc_gcb();
  if (!h) return 0;
  if (unlink) {
    if (prev) {
      rec = prev->next;
      if (!rec) return 0;
      prev->next = rec->next;
    } else {
      HC_WRKLCK *before = nullptr, *r = h->worklocks;
      while (r && (rec ? r != rec : r->owner != reb)) before = r, r = r->next;
      if (!r) return 0;
      if (before) before->next = r->next;
      else h->worklocks = r->next;
      rec = r;
    }
    rec->next = nullptr;
  }
  if (!rec) return 0;
  if (rec->pathlen > 0) hx_disk_delete(rec->path, rec->pathlen);
  if (rec->file) hx_disk_close((HX_FILE *)rec->file);
  rec->file = nullptr;
  if (h->lockpool) vmfree_handler(h->lockpool, rec, sizeof(HC_WRKLCK), 0);
  return 0;
}
