// The shutdown timer: a one-shot real-time interval timer of 60 seconds when
// a server has registered its shutdown ECB and no crash has happened yet,
// else 10 seconds. While it runs, the alarm entry of the handler array is
// the timer's own routine. Each expiry repeats the shutdown request as a
// quit signal, which arms the timer again; the fourth ends the process with
// exit code 100, after the queued log has been written.
#include <sys/time.h>
#include "vtlocal.h"

void htsetshutdown_timeout_ms(uint32_t ms) {
  qel_handler_array[SIGALRM].handler = ht_shutdown_timeout;
  itimerval v = {};
  v.it_value.tv_sec = (time_t)(ms / 1000);
  v.it_value.tv_usec = (suseconds_t)(ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &v, nullptr);
}

extern "C" void htsetshutdown_timeout(void) {
  WTTGCB *tg = vt_tgcb();
  bool server = tg && tg->hs.svecb && tg->crashcount == 0;
  htsetshutdown_timeout_ms(server ? 60000u : 10000u);
}

extern "C" void ht_shutdown_timeout(int, siginfo_t *info, void *context) {
  WTTGCB *tg = vt_tgcb();
  if (!tg) haexit(100);
  if (__atomic_add_fetch(&tg->hs.timeouts, 1u, __ATOMIC_SEQ_CST) >= 4) {
    // The queued log is written first: what the program wrote is not lost.
    vypsync();
    haexit(100);
  }
  catchshut(SIGQUIT, info, context);
}
