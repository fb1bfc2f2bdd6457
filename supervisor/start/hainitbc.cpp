// hainitbc: host pre-initialisation of the supervisor: the page size, and
// whether the system runs in the background (no terminal, or a terminal
// whose foreground process group is not ours).
#include "supervisor.h"
#include "memory.h"
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int hainitbc(void) {
  VAGC *vagc = va_agc();
  if (!vagc) return 0;
  VM_GCB *vm = gcb_ptr<VM_GCB>(GCB_VMGCB);
  long page = sysconf(_SC_PAGESIZE);
  if (vm) vm->pagesize = (word)(page > 0 ? page : 4096);
  pid_t fg = -1;
  if (ioctl(0, TIOCGPGRP, &fg) != 0) {
    fg = -1;
    int fd = hv_sysopen("/dev/tty", O_RDONLY, 0);
    if (fd >= 0) {
      if (ioctl(fd, TIOCGPGRP, &fg) != 0) fg = -1;
      close(fd);
    }
  }
  if (fg == -1 || fg != getpgrp()) vagc->hostflags |= VAGC9_BACKGROUND;
  return 0;
}
