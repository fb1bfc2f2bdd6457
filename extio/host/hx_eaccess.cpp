// Whether the process may reach a path (mode 0 exists, 4 read, 2 write,
// 1 execute). With real and effective ids equal the system decides; a
// set-user-id or set-group-id process is judged by the permission bits of
// its effective ids, root by the execute bits alone. A read granted without
// the owner's or group's bits is confirmed by opening the file.
#include "hxfiles.h"
#include <fcntl.h>

extern "C" int hx_eaccess(const char *path, int mode) {
  struct stat st;
  if (!path) return -1;
  if (stat(path, &st) != 0) return errno;
  if (mode == 0) return 0;
  uid_t eu = geteuid();
  bool confirm = false;
  if (getuid() == eu && getgid() == getegid()) {
    if (access(path, mode) != 0) return errno;
    confirm = (mode & 4) != 0;
  } else if (eu != 0) {
    unsigned bits;
    if (st.st_uid == eu) bits = (st.st_mode >> 6) & 7;
    else if (st.st_gid == getegid() || hx_ingrps(st.st_gid) == 0) bits = (st.st_mode >> 3) & 7;
    else {
      bits = st.st_mode & 7;
      confirm = (mode & 4) != 0;
    }
    if ((bits & (unsigned)mode) != (unsigned)mode) return 13;
  } else {
    if ((mode & 1) && !(st.st_mode & 0111)) return 13;
    confirm = (mode & 4) != 0;
  }
  if (confirm && S_ISREG(st.st_mode)) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 13;
    close(fd);
  }
  return 0;
}
