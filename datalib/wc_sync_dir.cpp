// wc_sync_dir: forces the directory entry of a renamed file to the medium.
#include <fcntl.h>
#include <unistd.h>
#include "wcmember.h"

int wc_sync_dir(const char *path, int32_t len) {
  char dir[VC_PATHBUF + 1];
  if (!path || len <= 0 || len > VC_PATHBUF) return WCEFLUSH;
  memcpy(dir, path, (size_t)len);
  dir[len] = 0;
  char *slash = strrchr(dir, '/');
  if (!slash) strcpy(dir, ".");
  else if (slash == dir) dir[1] = 0;
  else *slash = 0;
  int fd = open(dir, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return WCEFLUSH;
  int rc = fsync(fd) == 0 ? 0 : (int)WCEFLUSH;
  close(fd);
  return rc;
}
