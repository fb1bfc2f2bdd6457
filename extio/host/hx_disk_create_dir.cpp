// Makes a directory with the permissions 0o777 less the process umask.
#include "hxfiles.h"

extern "C" int hx_disk_create_dir(const char *path, int len) {
  char p[1025];
  if (!hx_copy_path(p, path, len, false)) return -1;
  return mkdir(p, 0777) == 0 ? 0 : errno;
}
