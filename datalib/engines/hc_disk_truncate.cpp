// hc_disk_truncate: cuts a member file after its first n pages (the header
// area stays whole); WCEIOERR when the host refuses.
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_truncate(void *file, int32_t pages) {
  HC_FCB *b = hc_fcb(file);
  WCPF *m = b ? b->member : nullptr;
  if (!m || pages < 0) return WCEBDPTR;
  if (ftruncate(b->fd, (off_t)hc_page_offset(m, pages + 1)) != 0) return WCEIOERR;
  if (m->extent > pages) m->extent = pages;
  return 0;
}
