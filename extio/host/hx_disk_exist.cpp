// Whether a path exists (escapes removed, links followed): 0 with its size,
// or the error number with size -1.
#include "hxfiles.h"

extern "C" int hx_disk_exist(const char *path, int len, int64_t *size) {
  char p[1025];
  struct stat st;
  if (size) *size = -1;
  if (!hx_copy_path(p, path, len, true)) return -1;
  if (stat(p, &st) != 0) return errno;
  if (size) *size = (int64_t)st.st_size;
  return 0;
}
