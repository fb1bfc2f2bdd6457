// Pre-initialisation of the host file layer: the descriptor limit, the
// descriptors 3 to 9 that the process inherited, and the kernel library's
// file-system extension "znelm".
#include "hxlocal.h"
#include "supervisor.h"
#include <sys/resource.h>

namespace {
// Descriptors 3 to 9 open when the process started, seen before any part of
// the system (or the kernel library) could open one of its own: only these
// were inherited.
word inherited = 0;
bool fd_open(int fd) { return !(lseek(fd, 0, SEEK_CUR) == -1 && errno == EBADF); }
__attribute__((constructor)) void hx_note_inherited() {
  for (int fd = 3; fd <= 9; fd++)
    if (fd_open(fd)) inherited |= 1u << fd;
}
}  // namespace

extern "C" int hxinitbc(void) {
  HX_GCB *g = hx_gcb();
  if (!g) return -1;
  struct rlimit rl;
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
  g->fdsopen = 0;
  g->fdhigh = 2;
  for (int fd = 3; fd <= 9; fd++)
    if ((inherited & (1u << fd)) && fd_open(fd)) g->fdsopen |= 1u << fd, g->fdhigh = fd;
  g->termfd = -1;
  g->filelocks = hc_lockmode_host;
  wtsini(&g->globsem);
  zn_handle *h = qk_handle();
  zn_char32 name[8];
  int n = zn_c32(name, 8, "znelm");
  g->znelm = h && h->ops && h->ops->extension_load ? h->ops->extension_load(h, name, n, nullptr) : nullptr;
  return g->znelm ? 0 : -1;
}
