// The identity of a file (escapes removed): its 64-bit device and inode
// numbers.
#include "hxfiles.h"

extern "C" int hx_disk_unique(const char *path, int len, void *identity) {
  char p[1025];
  struct stat st;
  if (!identity || !hx_copy_path(p, path, len, true) || stat(p, &st) != 0) return -1;
  HX_UNIQUE id = {(uint64_t)st.st_dev, (uint64_t)st.st_ino};
  memcpy(identity, &id, sizeof id);
  return 0;
}
