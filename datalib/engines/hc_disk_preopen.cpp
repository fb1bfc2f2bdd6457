// hc_disk_preopen: reserves the engine file of a member before its open.
// The host access check of open is made here (bit 31 of the mode word, and
// only when the member identity does not waive it with one of the flags
// 0x60800); then an HC_FCB with only its eye-catcher and its pool is made.
// It holds no file: the disk engine's open builds a block of its own, so the
// caller gives the reserved one back through close, which frees a block
// without a file like any other.
#include "hcdisk.h"

extern "C" int hc_disk_preopen(void **file, WCPF *member, void *task, const char *path, int32_t len,
                               word mode, WC_OPENREQ *) {
  if (!file) return WCEBDPTR;
  *file = nullptr;
  if (!path || len <= 0 || len > VC_PATHBUF) return WCEIOERR;
  if (int rc = hc_disk_check_access(member, task, path, len, mode)) return rc;
  WMPOOL *pool = vc_gpool();
  HC_FCB *b = (HC_FCB *)vc_take(pool, sizeof(HC_FCB));
  if (!b) return W_ENOMEM;
  memcpy(b->eye, "HC_FCB  ", 8);
  b->fd = -1;
  b->pool = pool;
  *file = b;
  return 0;
}
