// Reads a host file: 0 when the whole length was read, 4097 at end of file,
// 4098 for a short read, else the errno.
#include "hxsimple.h"

extern "C" int hx_disk_read(void *block, void *buf, int len, int *count) {
  if (count) *count = 0;
  HX_SIMPLE *b = (HX_SIMPLE *)block;
  if (!b) return EBADF;
  int got = 0;
  while (got < len) {
    ssize_t r = read((int)b->fd, (char *)buf + got, (size_t)(len - got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) break;
    got += (int)r;
  }
  if (count) *count = got;
  return got == len ? 0 : got == 0 ? 4097 : 4098;
}
