// The idle task (priority 9): it runs only when no other task can, wakes
// the event task for posts from other threads, and otherwise waits on its
// wake-up pipe (at most 5 seconds a round). Due timers expire at the top of
// every round (vttschd).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include "vtlocal.h"

static bool other_eligible(WTTCB *self) {
  WTTGCB *tg = vt_tgcb();
  for (int p = 0; p < WT_NPRI; p++)
    for (WTTCB *x = tg->rq[p].first; x; x = x->rqlink)
      if (x != self && vt_eligible(x)) return true;
  return false;
}

static void drain(int fd) {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {}
}

extern "C" void vvtidle(word, word) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *self = ht_get_thread_tcb();
  if (!tg->wakepipe[0]) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      tg->wakepipe[1] = (word)fds[1];
      tg->wakepipe[0] = (word)fds[0];
    }
  }
  int fd = (int)tg->wakepipe[0];
  for (;;) {
    vttschd();
    // Announce the wait first, so that a wake-up from another thread either
    // sees the flag or is seen below.
    znAtomicOr(&tg->flags, WTG_IDLEWAIT);
    vt_look_for_external_posts();
    vt_lock();
    bool work = other_eligible(self) || (tg->flags & WTG_EVWORK) ||
                __atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST) ||
                (self->reqflags & WTQ_OTHER);
    if (fd) drain(fd);
    vt_unlock();
    if (!work) {
      pollfd p = {fd, POLLIN, 0};
      if (fd) poll(&p, 1, 5000);
      else poll(nullptr, 0, 10);
    }
    znAtomicAnd(&tg->flags, ~(word)WTG_IDLEWAIT);
    vtdoit();
  }
}
