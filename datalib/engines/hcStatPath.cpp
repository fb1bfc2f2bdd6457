// hcStatPath: a path's identity, device and inode (the low 32 bits of
// each), following links; -1 when stat fails. The path is cut to 1,024
// bytes.
#include <sys/stat.h>
#include "datalib.h"

extern "C" int hcStatPath(const char *path, int32_t len, HC_UNIQUE *id) {
  if (!path || len <= 0 || !id) return -1;
  char copy[VC_PATHBUF + 1];
  int32_t n = len > VC_PATHBUF ? VC_PATHBUF : len;
  memcpy(copy, path, (size_t)n);
  copy[n] = 0;
  struct stat st;
  if (stat(copy, &st) != 0) return -1;
  *id = HC_UNIQUE{(word)st.st_dev, 0, (word)st.st_ino, 0};
  return 0;
}
