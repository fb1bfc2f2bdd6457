// hxfinfo: the host items of a file's information record: its size, its
// attribute word and its modification datetime (local time), from the
// status of an open file's descriptor or of a path, links followed. The
// names of the standard streams stand for files without status.
#include "extio.h"
#include "hxdisk.h"
#include "util.h"
#include <sys/stat.h>

namespace {

enum : int32_t { PATHMAX = 1024 };

bool stream_name(const char *p, int32_t n) {
  return (n == 9 && memcmp(p, "__STDIN__", 9) == 0) ||
         (n == 10 && (memcmp(p, "__STDOUT__", 10) == 0 || memcmp(p, "__STDERR__", 10) == 0));
}

}  // namespace

extern "C" int hxfinfo(HX_FILE *fcb, const char *path, int32_t len, VX_FINFO *rec, word mask) {
  if (!(mask & (VXI_SIZE | VXI_ATTRS | VXI_MTIME))) return 0;
  if (!rec) return -1;
  struct stat st;
  bool ok;
  char name[PATHMAX + 1];
  int32_t n = 0;
  if (path) {
    if (len < 0) len = (int32_t)strlen(path);
    n = hxd_unescape(path, len > PATHMAX ? PATHMAX : len, name);
  }
  if (fcb)
    ok = fcb->fd >= 0 && fstat(fcb->fd, &st) == 0;
  else
    ok = path && stat(name, &st) == 0;
  if (!ok) {
    if (!path || !stream_name(name, n)) return -1;
    memset(&st, 0, sizeof st);
  }
  if (mask & VXI_SIZE) rec->size = (double)st.st_size;
  // The local datetime of a Unix time: that of time 0 plus the seconds, so
  // that times beyond 32 bits come out right.
  if (mask & VXI_MTIME) rec->mtime = hzut2st(0) + (double)st.st_mtime;
  if (mask & VXI_ATTRS) rec->attrs = S_ISDIR(st.st_mode) ? VXA_FILE | VXA_DIR : VXA_FILE | VXA_OTHER;
  return 0;
}
