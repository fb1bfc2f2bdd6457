// vx_disk_open: opens the host file of a disk FCB. The caller's access is
// checked before anything else, a directory is refused, the lock word is
// chosen by buffering, a byte-order mark is only ever written into an empty
// file, too many open files is retried through the out-of-resources
// handler, and an append open starts at the end of the file.
#include "vx_eng.h"

using namespace vxe;

// The retry of an open that found too many files open. It answers 1 once
// the open has succeeded, so that the out-of-resources handler stops
// asking; a later call never opens the file a second time (that would
// lose the first descriptor and meet its own lock).
extern "C" uint32_t vxrtf(void *arg) {
  VX_OPENRETRY *r = (VX_OPENRETRY *)arg;
  if (!r) return 0;
  if (r->result == 0) return 1;
  r->result = hhx_disk_open(r->block, r->path, r->len, r->mode, r->lock);
  return r->result == 0 ? 1 : 0;
}

extern "C" int vx_disk_open(VX_FCB *f, const char *path, int32_t len) {
  if (!f || !path) return (int)WXSBDPTR;
  word access = f->omode & 0xFu;
  if (htchauth(path, len, (int)access, 0) != 0) return vx_openwrcode(13, path, len);
  if (hx_disk_is_dir(path, len) == 0) {
    wrmksub(2, &len, 4u, path, (uint32_t)len);
    return (int)WXEBDFIL;
  }
  bool unbuf = (f->omode & M_UNBUF) || f->blksize == 0;
  // A temporary fileref's file never follows a final symbolic link (set by wxopen).
  word lock = HX_LK_CREATE | (unbuf ? HX_LK_DEV20 : HX_LK_DEV10) | (f->host.lock & HX_LK_NOFOLLOW);
  int64_t size = -1;
  if (hx_disk_exist(path, len, &size) != 0) size = -1;
  if (size > 0) {
    if ((f->omode & M_APP) && (f->recfm & R_P)) f->state |= S_PRTAPP;
    if (f->omode & (M_APP | M_UPD)) f->state &= ~S_BOM;
    if (f->omode & M_UPD) f->state |= VXS_NONEMPTY;
  }
  word mode = f->omode;
  int rc = hhx_disk_open(&f->host, path, len, mode, &lock);
  if (rc == 24) {
    VX_OPENRETRY r = {&f->host, path, len, mode, &lock, rc};
    varthnc(VA_RKFILES, 529, vxrtf, &r);
    if (r.result != 0) return vx_openwrcode(24, path, len);
    rc = 0;
  }
  if (rc != 0) return vx_openwrcode(rc, path, len);
  f->position = 0;
  if (f->omode & M_APP) {
    int64_t pos = 0;
    if (hseek(f, 0, 2, &pos) == 0) f->position = pos;
  }
  return 0;
}
