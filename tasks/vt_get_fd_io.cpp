// Descriptor waits: one select round over every registered descriptor, and
// the requests a task leaves behind at its deletion. A request registered
// for reading and writing keeps its other direction when one fires.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include "vtfdio.h"

// Keeps descriptor waits in a circular list, with live select sets and direction counts beside it.
// Each round selects on copies of those sets, then posts the ECB of each direction that fired. A
// one-shot direction is dropped first, and a request with no direction left goes back to the free
// list. Task deletion drops requests by owner.
VTFDIO vt_fdio;

// The empty list is a head linked to itself, so this must run before any walk; vt_fdio_any sees to
// that.
static void make(void) {
  VTFDIO &io = vt_fdio;
  if (io.made) return;
  io.head.next = io.head.prev = &io.head;
  for (VTFDRQ &r : io.statics) {
    r.next = io.free;
    io.free = &r;
  }
  FD_ZERO(&io.rd);
  FD_ZERO(&io.wr);
  io.made = 1;
}

bool vt_fdio_any(void) {
  make();
  return vt_fdio.head.next != &vt_fdio.head;
}

void vt_fdrq_drop(VTFDRQ *r, word dirs) {
  VTFDIO &io = vt_fdio;
  if ((dirs & WTFD_READ) && (r->modes & WTFD_READ)) {
    FD_CLR(r->fd, &io.rd);
    r->modes &= ~(word)WTFD_READ;
    r->rdecb = nullptr;
    io.nread--;
  }
  if ((dirs & WTFD_WRITE) && (r->modes & WTFD_WRITE)) {
    FD_CLR(r->fd, &io.wr);
    r->modes &= ~(word)WTFD_WRITE;
    r->wrecb = nullptr;
    io.nwrite--;
  }
  // A request stays linked while its other direction still waits.
  if (r->modes & (WTFD_READ | WTFD_WRITE)) return;
  r->prev->next = r->next;
  r->next->prev = r->prev;
  memset(r, 0, sizeof *r);
  r->next = io.free;
  io.free = r;
}

// A full idle wait: the event task looks for ended child processes.
static void full_wait(void) {
  WTTGCB *tg = vt_tgcb();
  tg->sg.childcheck = 1;
  wtgpost(&tg->evecb, 0);
}

int vt_get_fd_io(int wait) {
  VTFDIO &io = vt_fdio;
  for (;;) {
    if (!vt_fdio_any()) {
      if (wait) {
        int ms = vttschd();
        ms = ms <= 0 || ms > 5000 ? 5000 : ms;
        hthsleep(ms);
        if (ms == 5000) full_wait();
      }
      return 0;
    }
    // A sum of 1 means one request with one direction, so the first list entry is the only one.
    if (!wait && io.nread + io.nwrite == 1) {
      // The idle task's own wake-up pipe is its business alone: a dispatch
      // with nothing else registered makes no system call.
      word pipe = vt_tgcb()->wakepipe[0];
      if (pipe && io.head.next->fd == (int)pipe) return 0;
    }
    int high = -1;
    for (VTFDRQ *r = io.head.next; r != &io.head; r = r->next) {
      // Firing cleared a persistent request's bit; it returns once the ECB is unposted. Otherwise
      // a descriptor still ready would end every select at once.
      if (r->persist) {
        if ((r->modes & WTFD_READ) && r->rdecb && !r->rdecb->posted) FD_SET(r->fd, &io.rd);
        if ((r->modes & WTFD_WRITE) && r->wrecb && !r->wrecb->posted) FD_SET(r->fd, &io.wr);
      }
      if (r->fd > high) high = r->fd;
    }
    if (high < 0) return 0;
    fd_set rd = io.rd, wr = io.wr;
    int ms = 0;
    if (wait) {
      ms = vttschd();
      // A timer due in 1200 ms gives {1, 200000}; 0 or 7000 gives 5000, whose expiry counts as a
      // full idle wait.
      if (ms <= 0 || ms > 5000) ms = 5000;
    }
    timeval tv = {ms / 1000, (ms % 1000) * 1000};
    int n = select(high + 1, &rd, &wr, nullptr, &tv);
    if (n < 0) {
      // One closed descriptor fails the whole select, so the round restarts after validation.
      // Other errors, EINTR included, post nothing.
      if (errno == EBADF) {
        vt_validate_fds();
        continue;
      }
      return 0;
    }
    if (n == 0) {
      if (wait && ms == 5000) full_wait();
      return 0;
    }
    for (VTFDRQ *r = io.head.next, *next; r != &io.head; r = next) {
      // Dropping r relinks it into the free list, so its successor is saved first.
      next = r->next;
      word fire = 0;
      if ((r->modes & WTFD_READ) && FD_ISSET(r->fd, &rd) && FD_ISSET(r->fd, &io.rd)) fire |= WTFD_READ;
      if ((r->modes & WTFD_WRITE) && FD_ISSET(r->fd, &wr) && FD_ISSET(r->fd, &io.wr)) fire |= WTFD_WRITE;
      if (!fire) continue;
      // Taken before the drop, which clears these fields.
      WTECB *re = fire & WTFD_READ ? r->rdecb : nullptr;
      WTECB *we = fire & WTFD_WRITE ? r->wrecb : nullptr;
      if (re && io.debug) fprintf(stderr, "vt_select:  read %d\n", r->fd);
      if (r->persist) {
        if (re) FD_CLR(r->fd, &io.rd);
        if (we) FD_CLR(r->fd, &io.wr);
      } else {
        vt_fdrq_drop(r, fire);
      }
      if (re) wtgpost(re, 0);
      if (we) wtgpost(we, 0);
    }
    return 0;
  }
}

void vt_clear_fd_io(WTTCB *t) {
  if (!vt_fdio_any()) return;
  word id = vt_id(t);
  for (VTFDRQ *r = vt_fdio.head.next, *next; r != &vt_fdio.head; r = next) {
    next = r->next;
    // Requests registered without an owner hold 0 and stay.
    if (r->owner == id) vt_fdrq_drop(r, WTFD_READ | WTFD_WRITE);
  }
}
