// ht_waitforpid: waits for a child process and returns its raw status. In
// the task world the child-process manager waits (hzwait), in the mode fixed
// at the first use from option BATCHDRIVER (2, a look every second, when it
// is on; else 1, a wait the reaping pass on the event task ends, while the
// other tasks run); before it, waitpid, retried while a signal interrupts
// it. -1 when the child cannot be waited for.
#include <errno.h>
#include <sys/wait.h>
#include "htlocal.h"
#include "options.h"
#include "util.h"

extern "C" int ht_waitforpid(int pid) {
  static int mode;
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  if (tg && ht_get_thread_tcb()) {
    if (!mode) {
      double batch = 0;
      mode = wyrnget("BATCHDRIVER", 11, 0, 0, 0, &batch, nullptr) == 0 && batch != 0 ? 2 : 1;
    }
    int32_t p = pid, raw = 0;
    if (hzwait(&p, mode, &raw) != 0) return -1;
    return raw;
  }
  int status = 0;
  for (;;) {
    pid_t r = waitpid((pid_t)pid, &status, 0);
    if (r == (pid_t)pid) return status;
    if (r < 0 && errno == EINTR) continue;
    return -1;
  }
}
