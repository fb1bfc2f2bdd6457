// hc_io_all: a whole transfer at the descriptor's position: EINTR repeats
// the call, a short transfer goes on with the rest, an end of file (no byte
// read) ends it short.
#include <errno.h>
#include <unistd.h>
#include "hcdisk.h"

int64_t hc_io_all(int fd, void *buf, int64_t n, bool writing) {
  char *p = (char *)buf;
  int64_t done = 0;
  while (done < n) {
    size_t piece = (size_t)(n - done > 0x1000000 ? 0x1000000 : n - done);
    ssize_t r = writing ? write(fd, p + done, piece) : read(fd, p + done, piece);
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 && !writing ? done : -1;
    }
    if (r == 0) break;
    done += r;
  }
  return done;
}
