// hxlsam: whether two file references name the same files. Their path
// lists must have the same count, and each pair of paths must name one
// file: the same device and inode when both exist, the same text when
// neither does; a pair where only one exists differs. Each path is read
// through the task's first host work area.
#include "extio.h"
#include <errno.h>
#include <sys/stat.h>

namespace {

enum : int32_t { AREA = HX_AREA_BIG };

// The paths of a file reference.
int32_t path_count(const VX_FILEREF *f) { return f->paths ? f->paths->count : 0; }
const char *path_at(const VX_FILEREF *f, int32_t i, int32_t *len) {
  *len = f->paths->lengths[i];
  return f->paths->paths[i];
}

// The status of a path, following links, through the work area: false
// when it cannot be read.
bool status(char *area, const char *path, int32_t len, struct stat *st) {
  if (len > AREA - 1) len = AREA - 1;
  memcpy(area, path, (size_t)len);
  area[len] = 0;
  int rc;
  do rc = stat(area, st);
  while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

extern "C" int hxlsam(const VX_FILEREF *a, const VX_FILEREF *b, int *out) {
  int rc = 0;
  HX_TCB *t = nullptr;
  if (!a || !b || path_count(a) != path_count(b)) {
    rc = (int)WXENSAME;
  } else if (!(t = hx_areas()) || !t->area[0] || t->size[0] < (word)AREA) {
    rc = (int)W_ENOMEM;
  } else {
    char *area = t->area[0];
    for (int32_t i = 0; i < path_count(a) && rc == 0; i++) {
      int32_t la = 0, lb = 0;
      const char *pa = path_at(a, i, &la), *pb = path_at(b, i, &lb);
      struct stat sa, sb;
      bool ea = status(area, pa, la, &sa), eb = status(area, pb, lb, &sb);
      bool same;
      if (ea && eb)
        same = (uint64_t)sa.st_dev == (uint64_t)sb.st_dev && (uint64_t)sa.st_ino == (uint64_t)sb.st_ino;
      else if (!ea && !eb)
        same = la == lb && memcmp(pa, pb, (size_t)la) == 0;
      else
        same = false;
      if (!same) rc = (int)WXENSAME;
    }
  }
  if (out) *out = rc;
  return rc;
}
