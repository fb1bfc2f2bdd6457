// hx_disk_close: closes a disk file through its file object; a host-owned
// block leaves the host open-file list and is freed.
#include "hxdisk.h"
#include "supervisor.h"

extern "C" int hx_disk_close(HX_FILE *b) {
  if (!b) return 22;
  WMPOOL *pool = hxd_pool();
  if (!(b->omode & HX_MSTD) && b->fileobj) {
    word req[ZN_ELM_REQ_WORDS] = {};
    zn_file *obj = b->fileobj;
    int rc = obj->close ? obj->close(obj, req, 0) : (int)ZN_ELM_EFAIL;
    // The extension releases its object whatever the answer: the block keeps
    // its path but no longer names the object or the descriptor, so that a
    // later close of the same block cannot reach either again.
    b->fileobj = nullptr;
    b->fd = -1;
    if (rc) {
      int e = (int)req[ZN_ELM_CLOSE_ERROR];
      return e ? e : HX_SOTHER;
    }
    vartrct(2, b->path, nullptr);
  }
  b->fd = -1;
  if (b->path) vmfree_handler(pool, b->path, (uint32_t)b->pathlen + 1, 0);
  b->path = nullptr;
  b->pathlen = 0;
  if (b->lock & HX_LK_OWNED) {
    HX_FILE **head = hxd_openlist();
    if (b->prev) b->prev->next = b->next;
    else if (*head == b) *head = b->next;
    if (b->next) b->next->prev = b->prev;
    vmfree_handler(pool, b, HX_FCB_BYTES, 0);
  }
  return 0;
}
