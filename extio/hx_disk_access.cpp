// Access test of a path by the effective user: mode 1 exists, 4 read, 8
// write, 16 search or execute; 0 or the errno.
#include "hxsimple.h"

extern "C" int hx_disk_access(const char *path, int len, int mode) {
  char p[1025];
  int m = mode == 1 ? F_OK : mode == 4 ? R_OK : mode == 8 ? W_OK : mode == 16 ? X_OK : -1;
  if (m < 0) return 22;
  if (!hx_cpath(p, path, len)) return EINVAL;
  return eaccess(p, m) ? errno : 0;
}
