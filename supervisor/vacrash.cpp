// vacrash: the crash road, for a task that meets a condition it cannot
// survive. The first crash writes the task's traceback and asks for the
// orderly shut-down; a crash while one is in progress, a crash of MAIN, or
// the fifth crash of the process ends it at once with exit code 5.
#include "supervisor.h"
#include "tasks.h"
#include "options.h"

namespace {
uint8_t crash_depth;

// In every task of the ring the task's own semaphore is released, so that
// the deletions of the shut-down never wait on a crashed holder.
void release_own_semaphores(WTTGCB *tg) {
  WTTCB *main = tg->maintask;
  WTTCB *t = main;
  do {
    t->delsem.status = 0;
    t->delsem.master = 0;
    t = t->ringnext;
  } while (t && t != main);
}

// Asks for the orderly shut-down: the kernel task ends, vamain returns and
// vaterm runs. The event task is woken; since it does not carry out
// shutdown requests itself, the kernel task is deleted here (when the
// kernel task is the one crashing, this deletion does not return).
void shutdown_request(WTTGCB *tg) {
  wtgpost(&tg->evecb, 0);
  if (tg->kerneltask) wtdelet(vt_id(tg->kerneltask), 0, 1);
}
}  // namespace

// The crash road of both entries; without the traceback (the configuration
// step's entry, before tasks can write one) only the empty console line is
// written, and a crash while another is handled ends the process even in
// the event task. Returns only to the event task in that case.
void va_crash_road(bool traceback) {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  // Before the task world exists there is no orderly road to take.
  if (!tg || !tg->maintask) {
    vypsync();
    haexit(VA_XCRASH);
  }
  htsetshutdown_timeout();
  if (++tg->crashcount >= 5) haexit(VA_XCRASH);
  WTTCB *self = vt_current();
  if (tg->flags & WTG_CRASHING) {
    if (traceback && self && self == tg->eventtask) return;
    haexit(VA_XCRASH);
  }
  tg->flags |= WTG_CRASHING;
  release_own_semaphores(tg);
  vypsync();
  if (traceback && self) vttrcbk(qw(self), "Traceback", 50, "vacrash", 0, 0);
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SCONS)) f("");
  if (traceback) vtlogerrmsg("QEL is aborting through vacrash() ");
  // MAIN, or a thread that is no task at all, has no task to lose.
  if (!self || self == tg->maintask) haexit(VA_XCRASH);
  if (self == tg->eventtask && tg->kerneltask) wtdelet(vt_id(tg->kerneltask), 0, 1);
  if (++crash_depth != 1) wtdelet(qw(self), 0, 1);
  shutdown_request(tg);
  // The task sleeps until the shut-down deletes it.
  WTECB never = {};
  WTECB *list[1] = {&never};
  wtgwait(nullptr, 1, 1, list);
  haexit(VA_XCRASH);
}

extern "C" void vacrash(void) { va_crash_road(true); }
