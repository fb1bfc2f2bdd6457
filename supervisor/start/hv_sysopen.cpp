// hv_sysopen: open with the system's retry rules: again while it fails with
// EINTR, once more when it fails with ESTALE; descriptors from 3 up are
// closed on exec, 0 to 2 are left as they are. Every component that opens a
// host file by path uses it.
#include "supervisor.h"
#include <errno.h>
#include <fcntl.h>

int hv_sysopen(const char *path, int flags, mode_t mode) {
  bool stale_retried = false;
  int fd;
  for (;;) {
    fd = open(path, flags, mode);
    if (fd >= 0) break;
    if (errno == EINTR) continue;
    if (errno == ESTALE && !stale_retried) { stale_retried = true; continue; }
    return -1;
  }
  if (fd >= 3) {
    int fdflags = fcntl(fd, F_GETFD);
    if (fdflags >= 0) fcntl(fd, F_SETFD, fdflags | FD_CLOEXEC);
  }
  return fd;
}
