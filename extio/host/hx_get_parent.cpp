// The parent of a directory into the caller's buffer (1,024 bytes): 4118
// for "/" itself, 4116 when the parent is "/", 20 or an error number when
// the path is no directory, -1 when it cannot be expanded or split.
#include "hxfiles.h"

extern "C" int hx_get_parent(const char *path, int len, char *buf, int *blen, void *reb) {
  if (!path || !buf || !blen) return -1;
  if (len < 0) len = (int)strlen(path);
  if (len == 1 && path[0] == '/') return 4118;
  char *x = nullptr;
  int n = 0;
  if (hx_expand_path(path, len, &x, &n, reb) != 0) return -1;
  int rc = hx_disk_is_dir(x, n);
  if (rc == 0) {
    int room = 1024;
    rc = hx_split_path(x, n, buf, &room, nullptr, nullptr, nullptr, nullptr) == 0 ? 0 : -1;
    if (rc == 0) {
      *blen = room;
      if (room == 1 && buf[0] == '/') rc = 4116;
    }
  }
  hx_expand_path_free(x, n, reb);
  return rc;
}
