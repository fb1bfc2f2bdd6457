// The host's default action for a signal the task world does not carry
// itself: the catcher is taken away and the signal raised again, so
// that it is delivered (and, for these signals, ends the process) once the
// handler has returned, as it would without the task world's handlers.
#include <signal.h>
#include <string.h>
#include "htlocal.h"

void ht_default_action(int signo) {
  struct sigaction d;
  memset(&d, 0, sizeof d);
  d.sa_handler = SIG_DFL;
  sigemptyset(&d.sa_mask);
  sigaction(signo, &d, nullptr);
  raise(signo);
}
