// htpidstatus: asks the kernel library's child service about a process: 0
// while it runs (answers 0 and 1), the pid once it ended (answer 2; the
// service then forgets it), -1 for any other answer.
#include "hzlocal.h"

extern "C" int32_t htpidstatus(int32_t pid, int32_t *status) {
  int r = BKT_pid_status(pid, (int)(uintptr_t)status);
  if (r == 0 || r == 1) return 0;
  if (r == 2) {
    BKT_cancel_pid(pid);
    return pid;
  }
  return -1;
}
