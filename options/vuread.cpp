// vuread: reads standard input for the host file layer's terminal device
// without holding up the other tasks while nothing is typed: until standard
// input is readable the task waits for a descriptor wait on it (the idle
// task's select posts the event), then it reads.
#include "vuint.h"
#include "tasks.h"
#include <unistd.h>

extern "C" int32_t vuread(char *buf, int32_t len) {
  while (ht_get_thread_tcb() && !vtpstdin()) {
    WTECB e{};
    // Registered already (by another reader) or not at all: the read waits.
    if (vt_fd_register(0, &e, WTFD_READ) != 0) break;
    WTECB *l[1] = {&e};
    wtgwait(nullptr, 1, 1, l);
  }
  return (int32_t)read(0, buf, (size_t)len);
}
