// hx_disk_is_dir without following a final symbolic link.
#include "hxfiles.h"

extern "C" int hx_disk_path_isdir(const char *path, int len) {
  char p[1025];
  struct stat st;
  if (!hx_copy_path(p, path, len, true)) return -1;
  if (lstat(p, &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : 20;
}
