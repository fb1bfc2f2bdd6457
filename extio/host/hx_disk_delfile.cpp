// Deletes a file or a symbolic link, never a directory (38); a refused
// unlink (EPERM) answers 13.
#include "hxfiles.h"

extern "C" int hx_disk_delfile(const char *path, int len) {
  char p[1025];
  struct stat st;
  if (!hx_copy_path(p, path, len, true)) return -1;
  if (lstat(p, &st) != 0) return errno == ENOENT ? 2 : errno == EACCES ? 13 : -1;
  if (S_ISDIR(st.st_mode)) return 38;
  if (unlink(p) != 0) return errno == EPERM ? 13 : errno;
  vartrct(HX_TR_DELETE, p, nullptr);
  return 0;
}
