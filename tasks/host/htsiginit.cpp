// htsiginit: the task world's operating-system signal handling. The signal
// table gives each host signal its handler; from it the array indexed by
// signal number is filled (GCB word 87) and handed to the kernel library,
// which installs its catchers and calls these handlers. The kernel thread is
// named the thread of asynchronous signals.
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" {

const HTSIGENT qel_init_handler_array[] = {
    {SIGHUP, 0, catchshut},
    {SIGINT, 0, htctbrk},
    {SIGQUIT, 0, catchshut},
    {SIGTRAP, 0, catchpgm},
    {0, 0, catchpgm},  // a signal this host lacks
    {SIGSYS, 0, catchpgm},
    {SIGABRT, 0, catchpgm},
    {SIGABRT, 0, catchpgm},
    {SIGILL, 0, catchpgm},
    {SIGBUS, 0, catchpgm},
    {SIGSEGV, HT_ALTSTACK, catchpgm},
    {SIGFPE, 0, htctmth},
    {SIGALRM, 0, catchtimer},
    {SIGTERM, 0, catchshut},
    {SIGUSR1, 0, catchinquery},
    {SIGUSR2, 0, htctbrk},
    {SIGVTALRM, 0, catchtimer},
    {0, 0, catchdanger},  // a signal this host lacks
    {-1, 0, nullptr},
};

zn_sigentry qel_handler_array[ZN_NSIG];

}  // extern "C"

static pthread_t kernel_thread;
static bool kernel_thread_known;

bool ht_is_kernel_thread(void) {
  return kernel_thread_known && pthread_equal(pthread_self(), kernel_thread);
}

extern "C" int htsiginit(void) {
  for (const HTSIGENT *e = qel_init_handler_array; e->signo != -1; e++) {
    if (e->signo <= 0 || e->signo >= ZN_NSIG) continue;
    qel_handler_array[e->signo].handler = e->handler;
    qel_handler_array[e->signo].flags = e->flags;
  }
  gcb_word(GCB_SIGHANDLERS) = qw(qel_handler_array);
  kernel_thread = pthread_self();
  kernel_thread_known = true;
  // The routine for unknown children first: the library installs its child
  // catcher with the handlers.
  BKT_unknown_pid_notify(ht_unknown_child);
  zntSetSignalHandlers(qel_handler_array);
  zntSetAsyncThreadId(nullptr);
  vtsetsig(ht_break_signal(), ht_break_on_thread, 0);
  double core = 0;
  if (wyrnget("COREDUMP", 8, 0, 0, 0, &core, nullptr) == 0 && core != 0) zntConfigureSignals(0, 8);
  return 0;
}
