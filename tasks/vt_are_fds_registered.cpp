// 1 when someone still waits on a descriptor: a counted request that waits
// (not persistent, or persistent with its ECB unposted), or a task in an
// asynchronous wait; else 0.
#include "vtfdio.h"

static bool waits(const WTECB *e, word persist) { return e && (!persist || !e->posted); }

extern "C" int vt_are_fds_registered(void) {
  if (vt_fdio_any()) {
    vt_validate_fds();
    for (VTFDRQ *r = vt_fdio.head.next; r != &vt_fdio.head; r = r->next) {
      if (r->uncounted) continue;
      if (((r->modes & WTFD_READ) && waits(r->rdecb, r->persist)) ||
          ((r->modes & WTFD_WRITE) && waits(r->wrecb, r->persist)))
        return 1;
    }
  }
  WTTCB *m = vt_tgcb()->maintask;
  for (WTTCB *t = m; t;) {
    if (t->waitflavour == 8192) return 1;
    t = t->ringnext;
    if (t == m) break;
  }
  return 0;
}
