// hx_disk_write: writes the whole buffer at the file's position, repeating
// after short writes until every byte is written or an error comes. A full
// device or quota gets one chance through the out-of-resources handler.
#include "hxdisk.h"
#include "supervisor.h"
#include "tasks.h"
#include <errno.h>
#include <unistd.h>

extern "C" int hx_disk_write(HX_FILE *b, const void *buffer, int32_t len, int32_t *count) {
  if (count) *count = 0;
  if (!b || (!buffer && len) || len < 0) return 22;
  bool split = hxd_asyncio() && gcb_word(GCB_NREADY) >= 3;
  const char *p = (const char *)buffer;
  int32_t done = 0;
  int err = 0;
  while (done < len) {
    if (split) wtsplit();
    ssize_t w;
    do w = write(b->fd, p + done, (size_t)(len - done));
    while (w < 0 && errno == EINTR);
    int e = errno;
    if (split) wtjoin();
    if (w > 0) {
      done += (int32_t)w;
      continue;
    }
    if (w == 0) e = EIO;  // a regular file that takes nothing
    if (e == ENOSPC || e == EDQUOT) {
      HX_WRETRY req = {b->fd, p + done, len - done, -1};
      varthnc(4, 513, hxrtcb, &req);
      done += (len - done) - req.length;  // what the retries wrote
      if (req.result >= 0) continue;
    }
    err = e;
    break;
  }
  b->position += done;
  if (count) *count = done;
  return err;
}
