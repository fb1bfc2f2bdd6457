// hc_disk_read_uhb: reads the member header from the start of the file: a
// failure gives WCEIOERR, a short header WCENOSDS. A file that ends right
// after its header is a member of no pages (a new member closed before any
// page was written); whether the header's page count fits the file is the
// member check's business. The descriptor's page position is forgotten.
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_read_uhb(void *file, void *buffer, int32_t len) {
  HC_FCB *b = hc_fcb(file);
  if (!b || !buffer || len < 0) return WCEBDPTR;
  if (b->member) b->member->epos = -1;
  if (lseek(b->fd, 0, SEEK_SET) != 0) return WCEIOERR;
  int64_t r = hc_io_all(b->fd, buffer, len, false);
  if (r < 0) return WCEIOERR;
  if (r < len) return WCENOSDS;
  return 0;
}
