// 0 when a path (escapes removed, links followed) is a directory, 20 when it
// is not, else the error number.
#include "hxfiles.h"

extern "C" int hx_disk_is_dir(const char *path, int len) {
  char p[1025];
  struct stat st;
  if (!hx_copy_path(p, path, len, true)) return -1;
  if (stat(p, &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : 20;
}
