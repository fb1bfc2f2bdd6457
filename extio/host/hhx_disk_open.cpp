// hhx_disk_open: opens a disk file into a host file block that the caller
// owns (an FCB's head), through the file-system extension, which takes the
// file's lock with the open.
#include "hxdisk.h"
#include "supervisor.h"
#include "util.h"
#include <fcntl.h>

namespace {

// The kernel lock mode of an open that asks the extension for a lock.
int kernel_lock(int base, word mode, word eff, bool none) {
  if (eff == 0 || none) return ZN_LOCK_NONE;
  int k = base;
  if (mode & HX_MSHARE) k += ZN_ELM_SHARE;
  if (!(eff & HX_LK_ASKED)) k += ZN_ELM_CHOSEN;
  return k;
}

// The answer for the error word of a failed open.
int open_error(int32_t e) {
  switch (e) {
    case 2: case 11: case 13: case 17: case 20: case 21: case 24: case 28:
      return e;
    case 30:
      return 13;  // read-only file system
    case 36:
      return HX_SLONG;
    case 40:
      return e;   // a final symbolic link where none may be
    default:
      return HX_SOTHER;
  }
}

// The path as 32-bit characters from the host encoding of file names, in
// a block of the pool (4 bytes a path byte): 0, or the failure's status.
int widen(const char *path, int32_t len, zn_char32 **out) {
  *out = nullptr;
  WZTXGCB *tx = vztx_gcb();
  zn_converter *conv = tx ? tx->further : nullptr;
  zn_converter *own = nullptr;
  if (!conv) {
    zn_handle *h = v_global_gcb_anchor ? qk_handle() : nullptr;
    own = h && h->ops && h->ops->converter_create ? h->ops->converter_create(h, ZN_ENC_HOST, ZN_ENC_CHAR32)
                                                  : nullptr;
    if (!own) return HX_SOTHER;
    conv = own;
  }
  uint32_t room = (uint32_t)len * 4;
  zn_char32 *w = (zn_char32 *)vmalloc_handler(hxd_pool(), room ? room : 4, WM_ZERO);
  int rc = 0;
  if (!w) {
    rc = HX_SNOMEM;
  } else {
    uint32_t written = 0;
    if (conv->convert(conv, path, (uint32_t)len, w, room, &written, 0) == (int)ZN_CONV_ROOM) rc = HX_SOTHER;
  }
  if (own) own->head.destroy(own);
  if (rc && w) vmfree_handler(hxd_pool(), w, room ? room : 4, 0);
  if (!rc) *out = w;
  return rc;
}

void leave_unopened(HX_FILE *b) {
  b->fd = -1;
  b->path = nullptr;
  b->pathlen = 0;
  b->fileobj = nullptr;
}

}  // namespace

extern "C" int hhx_disk_open(HX_FILE *block, const char *path, int32_t len, word mode, word *lock) {
  if (!block || !path || !lock) return 22;
  if (len < 0) len = (int32_t)strlen(path);
  WMPOOL *pool = hxd_pool();
  // 1-2. The path copy, escapes removed.
  char *copy = pool ? (char *)vmalloc_handler(pool, (uint32_t)len + 1, 0) : nullptr;
  if (!copy) return HX_SNOMEM;
  int32_t plen = hxd_unescape(path, len, copy);
  if (plen != len) {
    char *exact = (char *)vmalloc_handler(pool, (uint32_t)plen + 1, 0);
    if (!exact) {
      vmfree_handler(pool, copy, (uint32_t)len + 1, 0);
      return HX_SNOMEM;
    }
    memcpy(exact, copy, (size_t)plen + 1);
    vmfree_handler(pool, copy, (uint32_t)len + 1, 0);
    copy = exact;
  }
  // 3. The lock bits of the open's own.
  word lk = *lock;
  if (!(lk & HX_LK_OWNED)) {
    if (mode & HX_MIN) lk |= HX_LK_SHARED;
    else if (mode & HX_MSHARE) lk |= HX_LK_SHNONIN;
    else lk |= HX_LK_EXCL;
  }
  *lock = lk;
  // 4. The effective lock.
  bool none = hxd_filelocks() == 1;
  word eff;
  if (none) {
    eff = lk & (HX_LK_EXCL | HX_LK_SHARED);
  } else {
    eff = lk & (HX_LK_EXCL | HX_LK_SHARED | HX_LK_SHNONIN);
    if (eff && !(mode & HX_MSHARE)) eff |= lk & HX_LK_ASKED;
  }
  // 6. The open the mode chooses.
  int32_t flags = -1, klock = 0, fd = -1;
  int std = 0;
  switch (mode & HX_MCHOOSE) {
    case HX_MIN:
      flags = O_RDONLY, klock = kernel_lock(ZN_LOCK_SHARED, mode, eff, none);
      break;
    case HX_MOUT:
    case HX_MOUT2:
      flags = O_RDWR | O_CREAT | O_TRUNC, klock = kernel_lock(ZN_LOCK_EXCL, mode, eff, none);
      break;
    case HX_MAPP:
      flags = O_WRONLY | O_CREAT | O_APPEND, klock = kernel_lock(ZN_LOCK_EXCL, mode, eff, none);
      break;
    case HX_MUPD:
      flags = (lk & HX_LK_CREATE) ? O_RDWR | O_CREAT : O_RDWR;
      klock = kernel_lock(ZN_LOCK_EXCL, mode, eff, none);
      break;
    case HX_MSTD | HX_MIN:
      std = 1;
      break;
    case HX_MSTD | HX_MOUT:
    case HX_MSTD | HX_MAPP:
      std = 2;
      break;
    default:
      break;
  }
  int rc = 0;
  zn_file *obj = nullptr;
  if (std) {
    rc = hxd_stdstream(block, std == 1 ? "STDIN   " : "STDOUT  ", std, &fd);
    lk &= ~(HX_LK_EXCL | HX_LK_SHARED | HX_LK_ASKED);
    *lock = lk;
    eff = 0;
  } else if (flags < 0) {
    rc = HX_SOTHER;
  } else {
    if (lk & HX_LK_NOFOLLOW) flags |= O_NOFOLLOW;
    zn_extension *elm = hxd_elm();
    zn_char32 *wide = nullptr;
    rc = elm && elm->ops ? widen(copy, plen, &wide) : HX_SOTHER;
    if (!rc) {
      // 7. The extension's open.
      zn_elm_open_req req;
      memset(&req, 0, sizeof req);
      req.path = wide;
      req.pathlen = plen;
      req.create_mode = 0666;
      req.oflags = flags;
      int status = 0;
      obj = ((zn_elm_ops *)elm->ops)->open(elm, &req, 1, klock, 0, &status);
      if (obj && status == 0 && obj->fdrec) {
        fd = (int32_t)obj->fdrec[0];
      } else if (obj) {
        word creq[ZN_ELM_REQ_WORDS] = {};
        if (obj->close) obj->close(obj, creq, 0);
        obj = nullptr;
        rc = HX_SOTHER;
      } else if (zn_elm_conflict((uint32_t)status)) {
        rc = HX_SLOCKED;  // 9.
      } else {
        rc = status ? open_error(req.error) : HX_SOTHER;  // 8.
      }
      vmfree_handler(pool, wide, plen ? (uint32_t)plen * 4 : 4, 0);
    }
  }
  if (rc) {
    vmfree_handler(pool, copy, (uint32_t)plen + 1, 0);
    leave_unopened(block);
    if (hxd_prtopens()) hx_ioprtopens(path, len, rc);
    return rc;
  }
  // 10. The resource trace of an open that may write.
  if (!(mode & (HX_MSTD | HX_MOUT2 | HX_MAPP | HX_MOUT))) vartrct(1, copy, nullptr);
  // 11. The block.
  block->fd = fd;
  block->omode = mode;
  block->kind = HX_KDISK;
  block->path = copy;
  block->pathlen = plen;
  block->position = 0;
  block->fileobj = obj;
  block->lock = eff ? lk : lk & ~(HX_LK_EXCL | HX_LK_SHARED | HX_LK_ASKED);
  if (hxd_prtopens()) hx_ioprtopens(copy, plen, 0);
  return 0;
}
