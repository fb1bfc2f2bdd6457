// Whether a path names a directory: 0, 20 for something else, else the errno.
#include "hxsimple.h"

extern "C" int hx_disk_is_dir(const char *path, int len) {
  char p[1025];
  struct stat st;
  if (!hx_cpath(p, path, len)) return EINVAL;
  if (stat(p, &st)) return errno;
  return S_ISDIR(st.st_mode) ? 0 : 20;
}
