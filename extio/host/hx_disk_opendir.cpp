// Opens a directory stream into the caller's word (escapes kept).
#include "hxfiles.h"
#include <dirent.h>

extern "C" int hx_disk_opendir(void **stream, const char *path, int len) {
  char p[1025];
  if (!stream || !hx_copy_path(p, path, len, false)) return -1;
  DIR *d = opendir(p);
  if (!d) return errno;
  *stream = d;
  return 0;
}
