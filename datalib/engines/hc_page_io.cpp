// hc_page_io: one transfer of a run of pages at the descriptor's position.
// Each call moves at most 16 MB; EINTR repeats it, a short transfer goes on
// with the rest. A read that returns no byte has met the end of the file
// and stops short; a write that takes no byte is an I/O error.
#include <errno.h>
#include <unistd.h>
#include "hcdisk.h"

int hc_page_io(int fd, char *buf, int64_t n, bool writing, int64_t *done) {
  *done = 0;
  while (*done < n) {
    int64_t rest = n - *done;
    size_t piece = (size_t)(rest > 0xFFFFFF ? 0x1000000 : rest);
    ssize_t r = writing ? write(fd, buf + *done, piece) : read(fd, buf + *done, piece);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (r == 0) return writing ? EIO : 0;
    *done += r;
  }
  return 0;
}
