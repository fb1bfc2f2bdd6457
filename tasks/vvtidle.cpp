// The idle task (priority 9): it runs only when no other task can. Each
// round it expires timers, hands work from other threads to the event task,
// and then either yields (some task is eligible, or the event task has
// work) or waits in one select over every registered descriptor, its own
// wake-up pipe among them, for at most the time to the next timer and never
// more than 5 seconds.
//
// The task block and the task manager's block are taken once, at the start:
// the idle task's thread never looks itself up again, so that nothing it
// reads can vanish under it while the process ends on another thread.
#include <fcntl.h>
#include <unistd.h>
#include "vtfdio.h"

static bool other_eligible(WTTGCB *tg, WTTCB *self) {
  for (int p = 0; p < WT_NPRI; p++)
    for (WTTCB *x = tg->rq[p].first; x; x = x->rqlink)
      if (x != self && vt_eligible(x)) return true;
  return false;
}

static void make_pipe(WTTGCB *tg) {
  if (!tg->wakepipe[0]) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    tg->wakepipe[1] = (word)fds[1];
    tg->wakepipe[0] = (word)fds[0];
  }
  tg->sg.idleecb = WTECB{};
  vt_fd_register((int)tg->wakepipe[0], &tg->sg.idleecb, WT_IDLE_PIPE_MODE);
}

static void drain(WTTGCB *tg) {
  WTECB &e = tg->sg.idleecb;
  if (!e.posted) return;
  char buf[64];
  if (vtselect((int)tg->wakepipe[0]) > 0) {
    ssize_t n = read((int)tg->wakepipe[0], buf, sizeof buf);
    (void)n;
  }
  e.posted = 0;
  e.code = 0;
}

// Work that the event task must see: external posts, attention notices,
// traceback inquiries, the child check.
static bool event_work(WTTGCB *tg) {
  vt_look_for_external_posts();
  if (__atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST)) {
    znAtomicAnd(&tg->notify, ~1u);
    znAtomicOr(&tg->flags, WTG_EVWORK);
  }
  return (__atomic_load_n(&tg->flags, __ATOMIC_SEQ_CST) & (WTG_EVWORK | WTG_EVPEND)) != 0;
}

static bool deadlocked(WTTGCB *tg) {
  return !vt_are_fds_registered() && tg->sg.splitcount == 0 && !gcb_word(GCB_ATTN) &&
         gcb_word(GCB_NREADY) == 0 && !tg->timers && tg->sg.deadoverride == 0;
}

extern "C" void vvtidle(word, word) {
  WTTGCB *const tg = vt_tgcb();
  WTTCB *const self = ht_get_thread_tcb();
  self->usagets = 0;
  make_pipe(tg);
  // A yield that found no other task to run: the reasons for it are left
  // to the wait, so that a flag nobody clears never makes the idle task spin.
  bool idle_yield = false;
  for (;;) {
    vttschd();
    if (vt_record_traceback_info || tg->sg.childcheck) wtgpost(&tg->evecb, 0);
    vt_lock();
    bool ready = other_eligible(tg, self);
    drain(tg);
    znAtomicOr(&tg->flags, WTG_IDLEWAIT);
    vt_unlock();
    bool work = event_work(tg) || gcb_word(GCB_ATTN);
    if (ready || (work && !idle_yield)) {
      znAtomicAnd(&tg->flags, ~(word)WTG_IDLEWAIT);
      tg->sg.deadrounds = 0;
      word before = self->usage.dispatches;
      vtdoit();
      idle_yield = !ready && self->usage.dispatches == before;
      vt_get_fd_io(0);
      continue;
    }
    idle_yield = false;
    if (tg->sg.deadrounds > 2) haexit(1);
    vt_get_fd_io(1);
    znAtomicAnd(&tg->flags, ~(word)WTG_IDLEWAIT);
    if ((tg->wtdebug & WTDB_DEADLOCK) && deadlocked(tg)) {
      tg->sg.deadrounds++;
      wtgpost(&tg->evecb, 0);
    }
  }
}
