// Renames a path (escapes removed from both). Across file systems the file
// is moved by "/bin/mv -f" with the two paths as separate arguments after
// "--" (no shell), once the old path proved readable and an existing
// directory in the new path's place was deleted. 13 not allowed, 4115 the
// target exists or is a directory that is not empty, else -1.
#include "hxfiles.h"

namespace {
int mapped(int err) {
  if (err == EEXIST || err == ENOTEMPTY) return 4115;
  if (err == EPERM || err == EACCES || err == EROFS) return 13;
  return -1;
}
}  // namespace

extern "C" int hx_disk_rename(const char *oldp, int olen, const char *newp, int nlen) {
  char o[1025], n[1025];
  if (!hx_copy_path(o, oldp, olen, true) || !hx_copy_path(n, newp, nlen, true)) return -1;
  if (rename(o, n) != 0) {
    if (errno != EXDEV) return mapped(errno);
    if (hx_eaccess(o, 4) != 0) return 13;
    struct stat st;
    if (stat(n, &st) == 0 && S_ISDIR(st.st_mode)) {
      int rc = hx_delete_plain(n);
      if (rc == 4115) return 4115;
      if (rc) return rc == 13 ? 13 : -1;
    }
    const char *argv[] = {"mv", "-f", "--", o, n, nullptr};
    if (hx_run_program("/bin/mv", argv) != 0) return -1;
  }
  vartrct(HX_TR_RENAME, o, n);
  return 0;
}
