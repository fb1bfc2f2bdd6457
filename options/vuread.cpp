// vuread: reads standard input for the host file layer's terminal device
// without holding up the other tasks longer than the read itself: the wait
// for input is the one routine below, so that a descriptor wait of the task
// manager can take its place; until then the read waits in the kernel.
#include "vuint.h"
#include <unistd.h>

static void vu_wait_stdin(void) {}

extern "C" int32_t vuread(char *buf, int32_t len) {
  vu_wait_stdin();
  return (int32_t)read(0, buf, (size_t)len);
}
