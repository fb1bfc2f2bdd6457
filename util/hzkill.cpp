// hzkill: SIGTERM for a negative mode, else SIGKILL; the result of kill. A
// pid of 0 or less (a process group, or every process) and a child this
// manager has already reaped (its pid may belong to another process by now)
// are refused with -1 and EINVAL, ESRCH.
#include "hzlocal.h"
#include <errno.h>
#include <signal.h>

extern "C" int32_t hzkill(int32_t *pidp, double mode) {
  int32_t pid = pidp ? *pidp : 0;
  if (pid <= 0) {
    errno = EINVAL;
    return -1;
  }
  if (hz_reaped_find(pid, nullptr)) {
    errno = ESRCH;
    return -1;
  }
  return kill((pid_t)pid, mode < 0 ? SIGTERM : SIGKILL);
}
