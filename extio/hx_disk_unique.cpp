// Identity of a host file: its 64-bit device and inode numbers.
#include "hxsimple.h"

extern "C" int hx_disk_unique(const char *path, int len, void *identity) {
  char p[1025];
  struct stat st;
  if (!identity || !hx_cpath(p, path, len) || stat(p, &st)) return -1;
  uint64_t id[2] = {(uint64_t)st.st_dev, (uint64_t)st.st_ino};
  memcpy(identity, id, sizeof id);
  return 0;
}
