// hc_disk_write_uhb: writes the member header at the start of the file. A
// write that moves fewer bytes than asked is carried on until the whole
// header is written; a failure (disk full among them) gives WCENOSPC or
// WCEIOERR, never success. The descriptor's page position is forgotten.
#include <errno.h>
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_write_uhb(void *file, const void *header, int32_t len) {
  HC_FCB *b = hc_fcb(file);
  if (!b || !header || len < 0) return WCEBDPTR;
  // The header moves the descriptor away from any page.
  if (b->member) b->member->epos = -1;
  if (lseek(b->fd, 0, SEEK_SET) != 0) return WCEIOERR;
  int64_t w = hc_io_all(b->fd, const_cast<void *>(header), len, true);
  if (w == len) return 0;
  int e = errno;
  return e == ENOSPC || e == EDQUOT || e == EFBIG ? (int)WCENOSPC : (int)WCEIOERR;
}
