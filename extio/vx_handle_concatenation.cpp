// vx_handle_concatenation: moves a reading FCB to the next file of its file
// list. The next file passes the access check, is opened shared into a copy
// of the host part (retried through the out-of-resources handler when too
// many files are open), then the current one is closed and the copy takes
// its place. Answers 4099 when the next file is open, 2049 after the last.
#include "vx_eng.h"

using namespace vxe;

extern "C" int vx_handle_concatenation(VX_FCB *f) {
  VX_PATHLIST *list = f->files;
  if (!list || f->curfile + 1 >= list->count) return (int)W_WEOF;
  int32_t idx = f->curfile + 1;
  const char *path = list->paths[idx];
  int32_t len = list->lengths[idx];
  if (htchauth(path, len, (int)(f->omode & 0xFu), 0) != 0)
    return (int)vx_openwrcode(13, path, len);
  HX_FILE next;
  memset(&next, 0, sizeof next);
  next.next = f->host.next, next.prev = f->host.prev;
  next.fd = -1;
  word mode = (f->omode & 0xFu) | HX_MSHARE;
  word lock = HX_LK_CREATE | ((f->omode & M_UNBUF) || f->blksize == 0 ? HX_LK_DEV20 : HX_LK_DEV10);
  int rc = hhx_disk_open(&next, path, len, mode, &lock);
  if (rc == 24) {
    VX_OPENRETRY r = {&next, path, len, mode, &lock, rc};
    varthnc(VA_RKFILES, 529, vxrtf, &r);
    rc = r.result;
  }
  if (rc != 0) return vx_openwrcode(rc, path, len);
  f->curfile = idx;
  hx_disk_close(&f->host);
  hx_handle_concatenation();
  f->host = next;
  f->state &= ~S_EOF;
  f->bufcount = 0;
  f->bufoff = f->bufsize;
  f->position = 0;
  return WXWCNCAT;
}
