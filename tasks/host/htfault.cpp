// The common ground of the fault handlers (catchpgm, htctmth): which task a
// fault belongs to, leaving the faulting context for good through the task's
// recovery point, and what a program fault counts for once it is left.
#include <unistd.h>
#include "htlocal.h"
#include "../vtlocal.h"

#if defined(QEL_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

void ht_fault_say(const char *text) {
  ssize_t r = write(2, text, strlen(text));
  (void)r;
}

// A fault outside any task world (no task block yet, or a process that
// uses the services without one) belongs to no task.
WTTCB *ht_fault_task(void) {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  if (!tg || !tg->maintask) return nullptr;
  if (vt_threadmode()) return ht_thread_task();
  return ht_is_kernel_thread() ? vt_current() : nullptr;
}

void ht_fault_unblock(int signo) {
  sigset_t again;
  sigemptyset(&again);
  sigaddset(&again, signo);
  pthread_sigmask(SIG_UNBLOCK, &again, nullptr);
}

void ht_fault_leave(WTTCB *t, word signo, word *record) {
  WTTGCB *tg = vt_tgcb();
  if (!t->recovery) {
    // MAIN runs no vehicle entry: its crash ends the process with 5. Any
    // other task without a recovery point faulted in the task manager's own
    // start of it.
    if (t == tg->maintask) vacrash();
    vypsync();
    ht_fault_say(" Program fault before the task could recover - system exiting\n");
    haexit(1);
  }
  t->recarmed = 1;
  if (record) wtsignl(vt_id(t), signo, record, nullptr);
  wtdelet(vt_id(t), WTEAHERR, 1);
  // The deletion leaves through the recovery point; should it come back, the
  // faulting context must still not be resumed.
  vypsync();
  ht_fault_say(" Program fault could not be recovered - system exiting\n");
  haexit(1);
}

// At the recovery point, outside the faulting context (abort mode RECOVER):
// the fault is survived by deleting the task, and it counts as a crash; the
// fifth crash of the process ends it with 5, after the queued log has been
// written. A fault while a crash is being handled, or a fault inside the
// handling of the task's own fault, takes the crash road.
void ht_fault_recovered(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  if (tg->hs.terminate) {
    // ABORT TERMINATE: the crash road, then the process ends with 1.
    vacrash();
    vypsync();
    haexit(1);
  }
  if ((tg->flags & WTG_CRASHING) || t->nestfault > 1) {
    vacrash();
    return;
  }
  if (++tg->crashcount >= 5) {
    vypsync();
    haexit(VA_XCRASH);
  }
}

// At the recovery point after a jump out of the fault handler: the frames
// between the recovery point and the fault were left without running their
// exits. In the sanitizer build their stack poisoning (the guard zones around
// their locals) would stay behind on the task's own stack and be taken for
// overflows by the next calls that reuse it, so the stack below the caller's
// frame is cleared of it. The jump itself came from the alternate signal
// stack, from where the sanitizer cannot tell which stack is left.
__attribute__((noinline)) void ht_stack_recovered(WTTCB *t) {
#if defined(QEL_SANITIZE)
  uintptr_t base = (uintptr_t)t->stackbase, here = (uintptr_t)__builtin_frame_address(0);
  if (t->stackblock && here > base && here - base <= t->stacksize)
    __asan_unpoison_memory_region((void *)base, here - base);
#else
  (void)t;
#endif
}
