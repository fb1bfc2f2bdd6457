// Access test of a path that may hold wildcards: a "*", "?" or "[" after an
// even number of backslashes is one; the first name the WORK task's
// expansion finds is tested then (the path as written when none is found).
#include "hxfiles.h"
#include <glob.h>

namespace {
bool has_wildcard(const char *p, int n) {
  int bs = 0;
  for (int i = 0; i < n; i++) {
    char c = p[i];
    if (c == '\\') {
      bs++;
      continue;
    }
    if ((c == '*' || c == '?' || c == '[') && bs % 2 == 0) return true;
    bs = 0;
  }
  return false;
}
}  // namespace

extern "C" int hx_wildcard_access(const char *path, int len, int mode) {
  if (!path) return -1;
  if (len < 0) len = (int)strlen(path);
  if (len > 1024) len = 1024;
  char raw[1025];
  memcpy(raw, path, (size_t)len);
  raw[len] = 0;
  const char *use = raw;
  int ul = len;
  glob64_t g{};
  int grc = -1;
  if (has_wildcard(raw, len)) {
    grc = ht_work_glob(raw, 0, nullptr, &g);
    if (grc == 0 && g.gl_pathc > 0) use = g.gl_pathv[0], ul = -1;
  }
  char p[1025];
  hx_copy_path(p, use, ul, true);
  if (grc >= 0) globfree64(&g);
  int m = hx_access_mode(mode);
  if (m < 0) return 22;
  int rc = hx_eaccess(p, m);
  struct stat st;
  if (rc == 0 && !(stat(p, &st) == 0 && S_ISDIR(st.st_mode))) vartrct(HX_TR_REF, p, nullptr);
  return rc;
}
