// catchshut: hang-up, quit and terminate request a shutdown. The handler
// runs inside a signal handler: it arms the shutdown timer, records the
// message of the signal, counts the request and wakes the event task, which
// acts on it (vvtevnt). A running task that is not a system task loses its
// pending attention.
#include "htlocal.h"
#include "../vtlocal.h"

int ht_shutdown_message(int signo) {
  switch (signo) {
    case SIGHUP: return 56;
    case SIGQUIT: return 57;
    case SIGXCPU: return 58;
    case SIGXFSZ: return 59;
    case SIGTERM: return 60;
    default: return 0;
  }
}

extern "C" void catchshut(int signo, siginfo_t *, void *) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return;
  WTTGCB *tg = vt_tgcb();
  // The timer is armed on every request, with a server too (for 60 s), so
  // that a server that never ends is still forced out.
  htsetshutdown_timeout();
  __atomic_store_n(&tg->hs.shutmsg, (word)ht_shutdown_message(signo), __ATOMIC_SEQ_CST);
  __atomic_store_n(&tg->hs.shutprog, 1u, __ATOMIC_SEQ_CST);
  __atomic_add_fetch(&tg->hs.shutreq, 1u, __ATOMIC_SEQ_CST);
  vt_wakeup_event_task();
  WTTCB *t = tg->running;
  if (!t || (t->classflags & WTC_SYSTEM)) return;
  gcb_word(GCB_ATTN) = 0;
  gcb_word(GCB_ATTNCODE) = 0;
  // A task in a hold is not marked for deletion here: the first request
  // only notifies the main image, and whichever task happened to run when
  // the signal came would otherwise be deleted as its hold ends. A second
  // request deletes the kernel task through task signal 0, which defers
  // itself while that task holds.
}
