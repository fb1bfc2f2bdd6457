// hx_disk_fsize: the size of an open disk file.
#include "hxdisk.h"
#include <sys/stat.h>

extern "C" int hx_disk_fsize(HX_FILE *b, int64_t *size) {
  struct stat st;
  if (!b || fstat(b->fd, &st)) {
    if (size) *size = -1;
    return HX_SOTHER;
  }
  if (size) *size = (int64_t)st.st_size;
  return 0;
}
