// hx_disk_read: one read of a disk file at its position.
#include "hxdisk.h"
#include "tasks.h"
#include <errno.h>
#include <unistd.h>

// Makes one read, repeated only when a signal interrupts it, and moves the block's position by the
// bytes received.
extern "C" int hx_disk_read(HX_FILE *b, void **buffer, int32_t len, int32_t *count) {
  if (count) *count = 0;
  if (!b || !buffer || !*buffer || len < 0) return 22;
  bool split = hxd_asyncio() && gcb_word(GCB_NREADY) >= 3;
  if (split) wtsplit();
  ssize_t r;
  do r = read(b->fd, *buffer, (size_t)len);
  while (r < 0 && errno == EINTR);
  // Kept before wtjoin runs, which may change errno.
  int e = errno;
  if (split) wtjoin();
  if (count) *count = (int32_t)r;
  if (r < 0) return e;
  b->position += r;
  // A len of 0 answers 0, not HX_SEOF.
  return r == len ? 0 : r == 0 ? HX_SEOF : HX_SSHORT;
}
