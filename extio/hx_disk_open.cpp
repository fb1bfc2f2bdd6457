// Opens a host file outside any file reference.
// A simple form until the host file layer is built: mode 1 reads, mode 2
// creates or truncates for reading and writing.
#include "hxsimple.h"

extern "C" int hx_disk_open(void **block, const char *path, int len, word mode, word *lock) {
  (void)lock;
  if (block) *block = nullptr;
  char p[1025];
  if (!block || !hx_cpath(p, path, len)) return EINVAL;
  int fd = mode == 2 ? open(p, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                     : open(p, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  WMPOOL *sp = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  HX_SIMPLE *b = sp ? (HX_SIMPLE *)vmalloc_handler(sp, sizeof(HX_SIMPLE), WM_ZERO) : nullptr;
  if (!b) {
    close(fd);
    return 12;
  }
  b->fd = (word)fd;
  *block = b;
  return 0;
}
