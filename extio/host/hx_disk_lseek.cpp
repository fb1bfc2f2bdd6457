// hx_disk_lseek: positions a disk file; the block and the caller get the new
// position.
#include "hxdisk.h"
#include <errno.h>
#include <unistd.h>

extern "C" int hx_disk_lseek(HX_FILE *b, int64_t offset, int32_t whence, int64_t *position) {
  if (!b) return 22;
  off_t r = lseek(b->fd, (off_t)offset, whence);
  if (r < 0) return errno;
  b->position = (int64_t)r;
  if (position) *position = (int64_t)r;
  return 0;
}
