// hc_disk_read_uhb: reads the member header from the start of the file: a
// failure gives WCEIOERR, a short header or a file with nothing after the
// header bytes WCENOSDS.
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_read_uhb(void *file, void *buffer, int32_t len) {
  HC_FCB *b = hc_fcb(file);
  if (!b || !buffer || len < 0) return WCEBDPTR;
  if (lseek(b->fd, 0, SEEK_SET) != 0) return WCEIOERR;
  int64_t r = hc_io_all(b->fd, buffer, len, false);
  if (r < 0) return WCEIOERR;
  if (r < len) return WCENOSDS;
  char more[4];
  if (hc_io_all(b->fd, more, 4, false) <= 0) return WCENOSDS;
  return 0;
}
