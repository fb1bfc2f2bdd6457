// hx_disk_truncate: sets the length of a disk file.
#include "hxdisk.h"
#include <errno.h>
#include <unistd.h>

extern "C" int hx_disk_truncate(HX_FILE *b, int64_t length) {
  if (!b || length < 0) return 22;
  int r;
  do r = ftruncate(b->fd, (off_t)length);
  while (r < 0 && errno == EINTR);
  return r ? errno : 0;
}
