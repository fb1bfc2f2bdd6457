// WriteTerm: writes the whole buffer on standard output; the bytes written,
// or -1 on an error.
#include "vuint.h"
#include <errno.h>
#include <unistd.h>

extern "C" int32_t WriteTerm(const char *buf, int32_t len) {
  int32_t done = 0;
  while (done < len) {
    ssize_t n = write(1, buf + done, (size_t)(len - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done ? done : -1;
    }
    done += (int32_t)n;
  }
  return done;
}
