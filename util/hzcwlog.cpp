// hzcwlog: copies a child's output pipe into the log and closes it. Message
// 165 heads the lines, 166 ends them, 164 stands alone when the child wrote
// nothing. The pipe is read without blocking; a task that may wait waits
// for it through the idle task's descriptor wait until its end, so that a
// slow child loses nothing, while on the event task (or outside the task
// world) only what is there is taken: a grandchild that keeps the pipe open
// never holds the system up. 1 without a print vector (the pipe is closed
// anyway), else 0.
#include "hzlocal.h"
#include <unistd.h>

extern "C" int32_t hzcwlog(WTREB *env, const char *name, int32_t, int32_t *fdp) {
  int fd = fdp ? *fdp : -1;
  if (fd < 0) return 0;
  if (!yp_vector()) {
    close(fd);
    *fdp = -1;
    return 1;
  }
  char kept[256];
  HZ_LINES l = {env, name, 0, 0, kept};
  bool wait = hz_may_wait();
  for (;;) {
    int32_t got = 0;
    if (hz_drain_fd(fd, &l, &got) || !wait) break;
    WTECB e;
    memset(&e, 0, sizeof e);
    if (vt_fd_register(fd, &e, WTFD_READ) != 0) break;
    WTECB *list[1] = {&e};
    wtgwait(nullptr, 1, 1, list);
  }
  hz_lines_end(&l);
  close(fd);
  *fdp = -1;
  return 0;
}
