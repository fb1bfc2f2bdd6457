// Registers a descriptor wait: the ECB is posted when the descriptor is
// ready in the asked direction. 0 registered, 1 already registered for that
// direction, -1 for a negative descriptor or no request. A descriptor above
// the select set ends the process: nothing would ever wake its waiter.
#include <stdio.h>
#include <string.h>
#include "vtfdio.h"

extern "C" int vt_fd_register(int fd, WTECB *ecb, word mode) {
  if (fd < 0) return -1;
  if (fd >= (int)WT_SETSIZE) wynever(W_ESYSER, "vt_fd_wait", "fd exceeds FD_SETSIZE");
  VTFDIO &io = vt_fdio;
  mode |= vt_tgcb()->fdextra;
  word dirs = mode & (WTFD_READ | WTFD_WRITE);
  if (!dirs) {
    fprintf(stderr, "vt_wait_fd:  illegal mode %d\n", (int)mode);
    return -1;
  }
  vt_fdio_any();
  VTFDRQ *r = nullptr;
  for (VTFDRQ *x = io.head.next; x != &io.head; x = x->next)
    if (x->fd == fd) { r = x; break; }
  if (r && (r->modes & dirs)) return 1;
  bool fresh = !r;
  if (fresh) {
    if ((r = io.free)) {
      io.free = r->next;
    } else {
      WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
      r = p ? (VTFDRQ *)p->alloc(p, sizeof(VTFDRQ), WM_ZERO) : nullptr;
      if (!r) return -1;
    }
    memset(r, 0, sizeof *r);
    r->fd = fd;
  }
  WTTCB *cur = vt_current();
  r->owner = (mode & WTFD_NOOWNER) || !cur ? 0 : vt_id(cur);
  r->modes |= dirs;
  r->persist = (mode & WTFD_PERSIST) ? 1 : 0;
  r->uncounted = (mode & WTFD_UNCOUNTED) ? 1 : 0;
  if (dirs & WTFD_READ) {
    r->rdecb = ecb;
    FD_SET(fd, &io.rd);
    io.nread++;
  }
  if (dirs & WTFD_WRITE) {
    r->wrecb = ecb;
    FD_SET(fd, &io.wr);
    io.nwrite++;
  }
  if (ecb) wtgclr(ecb);
  if (fresh) {
    r->next = io.head.next;
    r->prev = &io.head;
    io.head.next->prev = r;
    io.head.next = r;
  }
  return 0;
}
