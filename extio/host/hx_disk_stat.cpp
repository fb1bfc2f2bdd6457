// The file-status record of a path (escapes removed): size, 26 blanks, the
// owner, the status-change time and twice the modification datetime (Unix
// seconds plus 315,619,200).
#include "hxfiles.h"

extern "C" int hx_disk_stat(const char *path, int len, void *record) {
  char p[1025];
  struct stat st;
  if (!record || !hx_copy_path(p, path, len, true) || stat(p, &st) != 0) return -1;
  HX_STATREC r;
  r.size = (int64_t)st.st_size;
  memset(r.blanks, ' ', sizeof r.blanks);
  r.uid = (uint32_t)st.st_uid;
  r.ctime = (uint32_t)st.st_ctime;
  r.mtime = r.mtime2 = (double)st.st_mtime + HX_DATETIME_SHIFT;
  memcpy(record, &r, sizeof r);
  return 0;
}
