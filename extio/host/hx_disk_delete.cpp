// Deletes a file, a symbolic link (never what it points to) or an empty
// directory (escapes removed): 2 absent, 13 not allowed, 4115 a directory
// that is not empty, else the error number.
#include "hxfiles.h"

int hx_delete_plain(const char *p) {
  struct stat st;
  if (lstat(p, &st) != 0) return errno == ENOENT ? 2 : errno == EACCES ? 13 : -1;
  int rc = S_ISDIR(st.st_mode) ? rmdir(p) : unlink(p);
  if (rc != 0) return errno == ENOTEMPTY || errno == EEXIST ? 4115 : errno;
  vartrct(HX_TR_DELETE, p, nullptr);
  return 0;
}

extern "C" int hx_disk_delete(const char *path, int len) {
  char p[1025];
  if (!hx_copy_path(p, path, len, true)) return -1;
  return hx_delete_plain(p);
}
