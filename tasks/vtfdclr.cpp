// Removes every request of a descriptor and clears its bits.
#include "vtfdio.h"

extern "C" int vtfdclr(int fd) {
  if (!vt_fdio_any()) return 0;
  for (VTFDRQ *r = vt_fdio.head.next, *next; r != &vt_fdio.head; r = next) {
    next = r->next;
    if (r->fd == fd) vt_fdrq_drop(r, WTFD_READ | WTFD_WRITE);
  }
  return 0;
}
