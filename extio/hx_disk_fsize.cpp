// Size of an open host file.
#include "hxsimple.h"

extern "C" int hx_disk_fsize(void *block, int64_t *size) {
  HX_SIMPLE *b = (HX_SIMPLE *)block;
  struct stat st;
  if (!b || fstat((int)b->fd, &st)) {
    if (size) *size = -1;
    return -1;
  }
  if (size) *size = (int64_t)st.st_size;
  return 0;
}
