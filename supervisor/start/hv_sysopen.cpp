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
  // Asked for in the open itself: no window in which another thread's exec
  // inherits the descriptor, and no two calls after it.
  for (;;) {
    fd = open(path, flags | O_CLOEXEC, mode);
    if (fd >= 0) break;
    if (errno == EINTR) continue;
    if (errno == ESTALE && !stale_retried) { stale_retried = true; continue; }
    return -1;
  }
  // A standard stream's number keeps the flag the caller asked for.
  if (fd < 3 && !(flags & O_CLOEXEC)) {
    int fdflags = fcntl(fd, F_GETFD);
    if (fdflags >= 0) fcntl(fd, F_SETFD, fdflags & ~FD_CLOEXEC);
  }
  return fd;
}
