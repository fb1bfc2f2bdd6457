// hc_disk_flush: forces the member file's data to the medium.
#include <errno.h>
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_flush(void *file) {
  HC_FCB *b = hc_fcb(file);
  if (!b) return WCEBDPTR;
  if (fsync(b->fd) == 0) return 0;
  return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? (int)WCENOSPC : (int)WCEFLUSH;
}
