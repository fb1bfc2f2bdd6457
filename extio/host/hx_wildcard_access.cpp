// Access test of a path that may hold wildcards: a "*", "?" or "[" after an
// even number of backslashes is one; the first name the WORK task's
// expansion finds is tested then, as it stands; the path as written, its
// escapes removed, when none is found.
#include "hxfiles.h"
#include <glob.h>

namespace {
bool has_wildcard(const char *p, int n) {
  int bs = 0;
  for (int i = 0; i < n; i++) {
    char c = p[i];
    // The second byte of a double-byte character is neither an escape nor
    // a wildcard.
    if (hxd_second_byte(p, i)) {
      bs = 0;
      continue;
    }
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
  glob64_t g{};
  int grc = -1;
  if (has_wildcard(raw, len)) grc = ht_work_glob(raw, 0, nullptr, &g);
  // A name the expansion found is a real name: its backslashes are its own.
  char p[1025];
  if (grc == 0 && g.gl_pathc > 0) hx_copy_path(p, g.gl_pathv[0], -1, false);
  else hx_copy_path(p, raw, len, true);
  if (grc >= 0) globfree64(&g);
  int m = hx_access_mode(mode);
  if (m < 0) return 22;
  int rc = hx_eaccess(p, m);
  struct stat st;
  if (rc == 0 && !(stat(p, &st) == 0 && S_ISDIR(st.st_mode))) vartrct(HX_TR_REF, p, nullptr);
  return rc;
}
