// A plain host sleep of the whole process thread: select with no descriptors.
#include <errno.h>
#include <sys/select.h>
#include "tasks.h"

extern "C" int hthsleep(int32_t ms) {
  if (ms <= 0) return 0;
  timeval tv = {ms / 1000, (ms % 1000) * 1000};
  while (select(0, nullptr, nullptr, nullptr, &tv) < 0 && errno == EINTR) {}
  return 0;
}
