// select for reading on one descriptor with a zero time-out.
#include <sys/select.h>
#include "tasks.h"

extern "C" int vtselect(int fd) {
  if (fd < 0 || fd >= (int)FD_SETSIZE) return -1;
  fd_set rd;
  FD_ZERO(&rd);
  FD_SET(fd, &rd);
  timeval tv = {0, 0};
  return select(fd + 1, &rd, nullptr, nullptr, &tv);
}
