// hc_disk_delete_library: removes a library directory; with the recursive
// flag everything in it first. The walk works through directory
// descriptors: it never follows a symbolic link (a link is removed as a
// name, its target untouched), never descends into a directory of another
// device, and leaves such a directory (and so the library) in place.
// Failure: WCENATHL.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "datalib.h"

namespace {

// Empties the directory open at fd; false when something stays.
bool hc_empty(int fd, dev_t dev, int depth) {
  if (depth > 256) return false;
  DIR *d = fdopendir(fd);
  if (!d) {
    close(fd);
    return false;
  }
  bool ok = true;
  while (struct dirent *e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != dev) {
        ok = false;
        continue;
      }
      int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0 || !hc_empty(sub, dev, depth + 1) || unlinkat(dirfd(d), e->d_name, AT_REMOVEDIR) != 0)
        ok = false;
    } else if (unlinkat(dirfd(d), e->d_name, 0) != 0) {
      ok = false;
    }
  }
  closedir(d);
  return ok;
}

}  // namespace

extern "C" int hc_disk_delete_library(const char *path, int32_t len, int recursive) {
  if (!path || len <= 0) return WCENATHL;
  char p[VC_PATHBUF + 1];
  int32_t n = len > VC_PATHBUF ? VC_PATHBUF : len;
  memcpy(p, path, (size_t)n);
  p[n] = 0;
  if (recursive & 1) {
    int fd = open(p, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
      if (fd >= 0) close(fd);
      return WCENATHL;
    }
    if (!hc_empty(fd, st.st_dev, 0)) return WCENATHL;
  }
  return rmdir(p) == 0 ? 0 : (int)WCENATHL;
}
