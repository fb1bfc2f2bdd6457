// Every request whose descriptor is no longer valid posts its ECBs with
// 0x80003011 and is removed.
#include <errno.h>
#include <sys/stat.h>
#include "vtfdio.h"

extern "C" int vt_validate_fds(void) {
  if (!vt_fdio_any()) return 0;
  int gone = 0;
  for (VTFDRQ *r = vt_fdio.head.next, *next; r != &vt_fdio.head; r = next) {
    next = r->next;
    struct stat st;
    if (fstat(r->fd, &st) == 0 || errno != EBADF) continue;
    WTECB *re = (r->modes & WTFD_READ) ? r->rdecb : nullptr;
    WTECB *we = (r->modes & WTFD_WRITE) ? r->wrecb : nullptr;
    vt_fdrq_drop(r, WTFD_READ | WTFD_WRITE);
    if (re) wtgpost(re, WTEBDENO);
    if (we && we != re) wtgpost(we, WTEBDENO);
    gone++;
  }
  return gone;
}
