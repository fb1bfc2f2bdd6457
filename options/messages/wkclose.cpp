// wkclose: closes one message file: its member, its caches and work area.
#include "options.h"
#include "extio.h"
#include "memory.h"

namespace {
// The next link is read before its node is freed, and the walk is bounded by the count as well as
// by a null link.
void drop(WKLANG *lb, WKCACHE *c) {
  WKNODE *n = c->first;
  for (int32_t i = 0; n && i < c->count; i++) {
    WKNODE *next = n->next;
    vmfree_handler(lb->nodepool, n, sizeof *n, 0);
    n = next;
  }
  c->first = nullptr;
  c->count = 0;
}
}  // namespace

extern "C" wrcode wkclose(WKFILE *file, WKLANG *lb) {
  if (!file || !lb || !file->member) return 0;
  // A failed close is only reported: the caches and work area still go, and the open count drops.
  wrcode rc = wxmclos(file->member) != 0 ? WK_EFCLOSE : 0;
  file->member = nullptr;
  drop(lb, &file->icache);
  drop(lb, &file->tcache);
  if (file->work) vmfree_handler(lb->pool, file->work, (uint32_t)file->worklen, 0);
  file->work = nullptr;
  file->curidx = file->curtxt = file->nextseq = -1;
  lb->nopen--;
  return rc;
}
