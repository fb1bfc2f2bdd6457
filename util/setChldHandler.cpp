// setChldHandler: makes sure the kernel library calls htsigcld for every
// child signal, with SIGCHLD unblocked on the calling thread, and stores the
// extra handler called after every reaping pass (null keeps a stored one).
#include "hzlocal.h"
#include <signal.h>

extern "C" wrcode setChldHandler(hz_child_fn handler) {
  HZ_STATE *st = hz_state();
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGCHLD);
  pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  if (!st->registered &&
      zntConfigureSignals((int)(uintptr_t)&htsigcld, ZN_SIG_CHILD_ROUTINE) == 0)
    st->registered = 1;
  if (handler) st->sigChldHandler = handler;
  return 0;
}
