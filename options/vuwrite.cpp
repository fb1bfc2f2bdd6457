// vuwrite: writes on standard output; 1 when a write failed with an error
// other than EINTR, else 0.
#include "vuint.h"
#include <errno.h>
#include <unistd.h>

extern "C" int32_t vuwrite(const char *buf, int32_t len) {
  while (len > 0) {
    ssize_t n = write(1, buf, (size_t)len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    buf += n;
    len -= (int32_t)n;
  }
  return 0;
}
