// hipath: searches for an image file. Plain shared libraries (types 5 to 7)
// are looked for first in "/lib:/usr/lib" and the directories of
// LD_LIBRARY_PATH; every image then in the directories of option PATH, in
// their order. A candidate is found when it can be opened for reading.
//
// Loading runs the image's code, so a candidate that others may replace is
// not taken: a file, or a directory holding it, that is writable by every
// user is passed over with a console note, and the search goes on.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "vi.h"

enum : int { HIPATH_ROOM = 4096 };
static char plainbuf[HIPATH_ROOM + 16];  // the candidate of a plain-library search

static bool writable_by_all(const char *path, int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && (st.st_mode & S_IWOTH)) return true;
  char dir[HIPATH_ROOM + 16];
  size_t n = strlen(path);
  if (n >= sizeof dir) return false;
  memcpy(dir, path, n + 1);
  char *slash = strrchr(dir, '/');
  if (!slash) return stat(".", &st) == 0 && (st.st_mode & S_IWOTH);
  if (slash == dir) slash[1] = 0;
  else *slash = 0;
  return stat(dir, &st) == 0 && (st.st_mode & S_IWOTH);
}

// 1 found (fd kept or closed), 0 go on, -1 stop with *code set.
static int try_candidate(const char *path, int *fdout, wrcode *code, const char *name, int nlen) {
  int fd = hv_sysopen(path, O_RDONLY, 0);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE) {
      const char *why = strerror(errno);
      if (yp_mlogh_fn f = yp_slot<yp_mlogh_fn>(YP_SMLOGH)) f(vi_handle(), 14, 62, qw(why));
      wrmksub(2, name, nlen, why, (int)strlen(why));
      *code = WIEMFILE;
      return -1;
    }
    return 0;
  }
  if (writable_by_all(path, fd)) {
    vi_console("ERROR:  IMAGE FILE %s IS WRITABLE BY ALL USERS AND IS NOT LOADED.", qw(path));
    close(fd);
    return 0;
  }
  if (fdout) *fdout = fd;
  else close(fd);
  return 1;
}

char *hipath(const char *name, int *length, int *fd, word type, wrcode *code) {
  wrcode dummy;
  if (!code) code = &dummy;
  *code = 0;
  int nlen = vi_namelen(name);
  if (vi_plain(type)) {
    const char *lp = getenv("LD_LIBRARY_PATH");
    const char *lists[2] = {"/lib:/usr/lib", lp};
    for (int l = 0; l < 2; l++) {
      const char *s = lists[l];
      while (s && *s) {
        const char *e = strchr(s, ':');
        size_t dl = e ? (size_t)(e - s) : strlen(s);
        if (dl > 0 && dl + 1 + (size_t)nlen < HIPATH_ROOM) {
          memcpy(plainbuf, s, dl);
          plainbuf[dl] = '/';
          memcpy(plainbuf + dl + 1, name, (size_t)nlen);
          plainbuf[dl + 1 + nlen] = 0;
          int r = try_candidate(plainbuf, fd, code, name, nlen);
          if (r < 0) return nullptr;
          if (r > 0) {
            if (length) *length = (int)strlen(plainbuf) + 1;
            return plainbuf;
          }
        }
        s = e ? e + 1 : nullptr;
      }
    }
  }
  for (VI_PATHNODE *n = vi_gcb()->paths; n; n = n->next) {
    memcpy(n->text + n->len, name, (size_t)nlen);
    n->text[n->len + nlen] = 0;
    int r = try_candidate(n->text, fd, code, name, nlen);
    if (r < 0) return nullptr;
    if (r > 0) {
      if (length) *length = n->len + nlen + 1;
      return n->text;
    }
  }
  wrmksub(1, name, nlen);
  *code = WIENFND;
  return nullptr;
}
