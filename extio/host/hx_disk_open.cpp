// hx_disk_open: opens a disk file outside any file reference into a block of
// the host layer's own, kept in the host open-file list until its close.
#include "hxdisk.h"

extern "C" int hx_disk_open(HX_FILE **out, const char *path, int32_t len, word mode, word *lock) {
  if (out) *out = nullptr;
  if (!out || !lock) return 22;
  WMPOOL *pool = hxd_pool();
  HX_FILE *b = pool ? (HX_FILE *)vmalloc_handler(pool, HX_FCB_BYTES, WM_ZERO) : nullptr;
  if (!b) return HX_SNOMEM;
  *lock |= HX_LK_OWNED;
  if (*lock & (HX_LK_EXCL | HX_LK_SHARED)) *lock |= HX_LK_ASKED;
  int rc = hhx_disk_open(b, path, len, mode, lock);
  if (rc) {
    vmfree_handler(pool, b, HX_FCB_BYTES, 0);
    return rc;
  }
  HX_FILE **head = hxd_openlist();
  b->prev = nullptr;
  b->next = *head;
  if (*head) (*head)->prev = b;
  *head = b;
  *out = b;
  return 0;
}
