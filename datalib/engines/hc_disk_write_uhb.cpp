// hc_disk_write_uhb: writes the member header at the start of the file. A
// write that moves fewer bytes than asked is carried on until the whole
// header is written. A full disk gets one pass through the out-of-resources
// road, whose retry writes the header again at offset 0; when that fails
// too, file flag 0x20 is set and the answer is WCENOSPC (other failures
// WCEIOERR), never success. Whether the header is still dirty is the caller's
// business. The descriptor's page position is forgotten.
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_write_uhb(void *file, const void *header, int32_t len) {
  HC_FCB *b = hc_fcb(file);
  if (!b || !header || len < 0) return WCEBDPTR;
  WCPF *m = b->member;
  // The header moves the descriptor away from any page.
  if (m) m->epos = -1;
  if (lseek(b->fd, 0, SEEK_SET) != 0) return WCEIOERR;
  int64_t done = 0;
  int err = hc_page_io(b->fd, (char *)const_cast<void *>(header), len, true, &done);
  if (err && hc_disk_full(err)) {
    HC_WRETRY r = {b->fd, (char *)const_cast<void *>(header), len, 0, -1, err};
    varthnc(VA_RKDISK, VA_HKDATALIB | VA_HKEXTIO, hc_write_retry, &r);
    if (r.result == len) err = 0;
  }
  if (m) m->epos = -1;
  if (!err) return 0;
  if (m) m->fflags |= WCPF_F_WFAIL;
  return hc_disk_full(err) ? (int)WCENOSPC : (int)WCEIOERR;
}
