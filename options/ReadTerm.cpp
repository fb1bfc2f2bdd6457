// ReadTerm: one read of standard input, repeated on EINTR.
#include "vuint.h"
#include <errno.h>
#include <unistd.h>

extern "C" int32_t ReadTerm(char *buf, int32_t len) {
  for (;;) {
    ssize_t n = read(0, buf, (size_t)len);
    if (n >= 0 || errno != EINTR) return (int32_t)n;
  }
}
