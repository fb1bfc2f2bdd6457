// ht_waitforpid: waits for a child process and returns its status. The
// child-process manager that would take over after initialisation is not
// part of this system, so the wait is waitpid's, retried while a signal
// interrupts it; -1 when the child cannot be waited for.
#include <errno.h>
#include <sys/wait.h>
#include "htlocal.h"

extern "C" int ht_waitforpid(int pid) {
  int status = 0;
  for (;;) {
    pid_t r = waitpid((pid_t)pid, &status, 0);
    if (r == (pid_t)pid) return status;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}
