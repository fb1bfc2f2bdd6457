// Access test of a path (escapes removed): modes 1 exists, 4 read, 8 write,
// 16 search or execute; 22 for any other. A granted access to a path that
// is not a directory is traced as a reference.
#include "hxfiles.h"

extern "C" int hx_disk_access(const char *path, int len, int mode) {
  char p[1025];
  int m = hx_access_mode(mode);
  if (m < 0) return 22;
  if (!hx_copy_path(p, path, len, true)) return -1;
  int rc = hx_eaccess(p, m);
  struct stat st;
  if (rc == 0 && !(stat(p, &st) == 0 && S_ISDIR(st.st_mode))) vartrct(HX_TR_REF, p, nullptr);
  return rc;
}
